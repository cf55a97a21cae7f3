// A clean game (GameFixture) with the launch's sprite sheets and the desktop Java host of this
// process, recording its calls from a fresh start; and the moves of a test on whole scenes:
// showing one, finishing a transition, tapping a node, reading the host's lines and the sounds.
// Frames step one at a time, without the host's reports (a test that wants them pumps).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/store/SettingsStore.h"
#include "ports/jvm/JavaHost.h"
#include "support/GameFixture.h"
#include "support/TestJavaHost.h"

namespace testsupport {

// The host's settings of most tests: its calls recorded, a video playing until it is closed.
inline HostSettings recordingHostSettings() {
    return {{"twinestep.host.record", "true"}, {"twinestep.video.length", "0"}};
}

class HostedGameFixture : public GameFixture {
  protected:
    // `hostSettings` hold when this fixture is the first to start the host in the process.
    explicit HostedGameFixture(HostSettings hostSettings = recordingHostSettings())
        : hostSettings_(std::move(hostSettings)) {}

    void SetUp() override {
        GameFixture::SetUp();
        loadLaunchSheets();
        if (HasFatalFailure()) return;
        engine::AudioEngine::getInstance().clearCalls();
        ASSERT_TRUE(startJavaHostOnce(hostSettings_))
            << "the desktop Java host is needed (a JDK and the host jar)";
        resetRecordingJavaHost();
    }
    void TearDown() override {
        VideoAdUtil_Android::getStaticInstance().destroyDelegate();
        GameFixture::TearDown();
        engine::SettingsStore::getInstance().close();
    }

    // Replaces the running scene at once and lets one frame run.
    void show(const engine::RefPtr<engine::Scene>& next) {
        ASSERT_TRUE(next);
        engine::Director::getInstance().replaceScene(next.get());
        step();
    }
    // The running scene's child with `tag` as T, or null.
    template <class T>
    T* runningLayer(int tag) const {
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        return running ? running->getChildByTag<T>(tag) : nullptr;
    }
    // Steps one frame (a replacement asked for starts with it), then until no transition runs
    // (at most `maxFrames` more).
    void finishTransition(int maxFrames = 120) {
        step();
        for (int i = 0; i < maxFrames && engine::Director::getInstance().isInTransition(); ++i)
            step();
    }
    // Steps until `done` answers true or `limit` frames passed; answers the frames stepped.
    int stepUntil(const std::function<bool()>& done, int limit) {
        int frames = 0;
        while (frames < limit && !done()) {
            step();
            ++frames;
        }
        return frames;
    }
    static engine::Vec2 worldCentre(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    // A tap on the centre of `node`, in world coordinates.
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 centre = worldCentre(node);
        tap(centre.x, centre.y);
    }

    // The host's printed lines ("host: NAME(ARGS)") since the last take.
    static std::vector<std::string> takeHostCalls() { return desktop::JavaHost::takeCalls(); }
    static int count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    static int countHostCalls(const std::string& line) { return count(takeHostCalls(), line); }
    // The effects played since the audio calls were last cleared, by file name as asked for.
    static std::vector<std::string> playedEffects() {
        std::vector<std::string> files;
        for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getCalls()) {
            if (call.op == "playEffect") files.push_back(call.file);
        }
        return files;
    }
    static int countAudioCalls(const std::string& op) {
        const std::vector<engine::AudioCall>& calls = engine::AudioEngine::getInstance().getCalls();
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const engine::AudioCall& c) { return c.op == op; }));
    }

  private:
    HostSettings hostSettings_;
};

}  // namespace testsupport
