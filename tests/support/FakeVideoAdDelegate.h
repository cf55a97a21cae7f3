// A stand-in for a layer that asks for a video, behaving as the game's layers do: it forgets its
// registration when rewarded, when the video closes, and when it is destroyed. Every report it
// receives is appended to a journal that outlives it, so a report reaching a destroyed fake
// would show there (and under AddressSanitizer as a use after free).
#pragma once

#include <string>
#include <vector>

#include "VideoAd/VideoAdUtil.h"
#include "game/VideoAdDelegate.h"

class FakeVideoAdDelegate : public VideoAdDelegate {
  public:
    FakeVideoAdDelegate(std::vector<std::string>& journal, std::string name = "layer")
        : journal_(journal), name_(std::move(name)) {}
    FakeVideoAdDelegate(const FakeVideoAdDelegate&) = delete;
    FakeVideoAdDelegate& operator=(const FakeVideoAdDelegate&) = delete;
    ~FakeVideoAdDelegate() {
        if (VideoAdUtil* service = VideoAdUtil::getInstance()) service->forgetDelegate(this);
    }

    void onReportVideoAdAvailable() override { journal_.push_back(name_ + " available"); }
    void showVideoAdCallbackDidFinishVideoSucceeded() override {
        journal_.push_back(name_ + " rewarded");
        VideoAdUtil::getInstance()->destroyDelegate();
    }
    void onReportVideoAdClosed() override {
        journal_.push_back(name_ + " closed");
        VideoAdUtil::getInstance()->destroyDelegate();
    }

  private:
    std::vector<std::string>& journal_;
    std::string name_;
};
