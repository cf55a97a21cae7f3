// The rewarded-video service: the game asks it for videos, the Java host's reports come back
// through it to the one layer that asked (its delegate). This base does nothing; the platform
// subclass talks to the host. The shared instance is built when the library is loaded.
#pragma once

class VideoAdDelegate;

class VideoAdUtil {
  public:
    VideoAdUtil() = default;
    VideoAdUtil(const VideoAdUtil&) = delete;
    VideoAdUtil& operator=(const VideoAdUtil&) = delete;
    // Stops being the shared instance if it is it, so getInstance() never hands out a dead one.
    virtual ~VideoAdUtil();

    // Registers `delegate` as the one receiver of the reports and asks the host to play a video.
    virtual bool showAdVideo(VideoAdDelegate* delegate);
    virtual void setDelegate(VideoAdDelegate* delegate);
    // Forgets the delegate, whoever it is.
    virtual void destroyDelegate();
    virtual bool getIsVideoAvailable();
    // The host's reports, passed on to the delegate if one is registered.
    virtual void reportVideoAdAvailable();
    virtual void didVideoAdShowFinish(bool finished);
    virtual void reportVideoAdClosed();
    // Forgets `leaving` only if it is still the registered delegate. A layer calls this when it
    // leaves the screen or is destroyed, so no report ever reaches a layer that has gone.
    virtual void forgetDelegate(VideoAdDelegate* leaving);

    // The shared instance; null only if no instance is shared.
    static VideoAdUtil* getInstance();
    // Makes this object the shared instance.
    void share();

  private:
    static VideoAdUtil* sharedInstance;
};
