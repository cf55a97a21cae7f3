// The rewarded-video service over the Java host class "jp/kirune/Twinestep/VideoAdActivity".
// One instance is built when the library is loaded, shares itself and is never destroyed; the
// host's native call-backs reach it. It holds one delegate, not owned. Engine thread only.
#pragma once

#include "VideoAd/VideoAdUtil.h"

class VideoAdUtil_Android : public VideoAdUtil {
  public:
    VideoAdUtil_Android();

    // Stores the delegate, then asks the host for a video and returns its answer. When the host
    // refuses, the registration goes back to what it was and the requester is told at once that
    // the video was closed, so it does not wait for reports that will never come.
    bool showAdVideo(VideoAdDelegate* delegate) override;
    void setDelegate(VideoAdDelegate* delegate) override;
    void destroyDelegate() override;
    bool getIsVideoAvailable() override;
    void reportVideoAdAvailable() override;
    // Rewards the delegate whatever the flag says.
    void didVideoAdShowFinish(bool finished) override;
    void reportVideoAdClosed() override;
    void forgetDelegate(VideoAdDelegate* leaving) override;

    VideoAdDelegate* getDelegate() const { return delegate; }

    // The instance built at load time, which the native call-backs use.
    static VideoAdUtil_Android& getStaticInstance();

  private:
    VideoAdDelegate* delegate = nullptr;
};
