// What the rewarded-video service reports to the layer that asked for a video. The layer hands
// itself over as this interface; the service keeps a plain pointer and never owns or deletes it.
#pragma once

class VideoAdDelegate {
  public:
    // The host reports that a video can be shown.
    virtual void onReportVideoAdAvailable() {}
    // The host reports that the shown video has been watched to its end.
    virtual void showVideoAdCallbackDidFinishVideoSucceeded() = 0;
    // The host reports that the video screen was closed.
    virtual void onReportVideoAdClosed() {}

  protected:
    // Not virtual: nobody deletes a layer through this interface.
    ~VideoAdDelegate() = default;
};
