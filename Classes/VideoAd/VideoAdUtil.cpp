/*
 * Neutral behaviour for a host without videos: none is available, requests answer false, and
 * reports and delegates are ignored.
 */
#include "VideoAd/VideoAdUtil.h"

VideoAdUtil* VideoAdUtil::sharedInstance = nullptr;

VideoAdUtil::~VideoAdUtil() {
    // Clears the pointer only if it still names this object, so a replacement that has called
    // share() stays reachable.
    if (sharedInstance == this) sharedInstance = nullptr;
}

bool VideoAdUtil::showAdVideo(VideoAdDelegate*) {
    return false;
}

void VideoAdUtil::setDelegate(VideoAdDelegate*) {}

void VideoAdUtil::destroyDelegate() {}

bool VideoAdUtil::getIsVideoAvailable() {
    return false;
}

void VideoAdUtil::reportVideoAdAvailable() {}

void VideoAdUtil::didVideoAdShowFinish(bool) {}

void VideoAdUtil::reportVideoAdClosed() {}

void VideoAdUtil::forgetDelegate(VideoAdDelegate*) {}

void VideoAdUtil::share() {
    sharedInstance = this;
}
