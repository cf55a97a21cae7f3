/*
 * Checks how the audio engine turns a sound name into a backend call and what it records of each
 * call. A request is looked up in a scratch asset folder, its arguments are brought into range,
 * the backend is handed the full path, and the id that comes back is kept in the call list. The
 * engine is one shared object, so the fixture resets both its backend and its call list around
 * each test. With no backend of its own a test runs on the recording one, which numbers plays from
 * 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/ScratchAssetRoot.h"
#include "support/ScratchDir.h"

using engine::AudioEngine;

namespace {

// Stands in for a sound device: keeps the full paths it was handed.
class PathKeepingBackend : public engine::AudioBackend {
  public:
    // The list is borrowed, not owned: it must be alive whenever a preload or a play reaches this
    // backend.
    explicit PathKeepingBackend(std::vector<std::string>* paths) : paths_(paths) {}
    void preloadEffect(const std::string& fullPath) override {
        paths_->push_back("preload " + fullPath);
    }
    unsigned playEffect(const std::string& fullPath, bool, float, float, float) override {
        paths_->push_back("play " + fullPath);
        // A fixed id far from the small numbers of the recording backend, so a test can tell which
        // of the two answered.
        return 77;
    }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void stopBackgroundMusic(bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}

  private:
    std::vector<std::string>* paths_;
};

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_.point({"sounds"});
        // The content is never decoded here; the files merely have to exist for the lookup to find
        // them.
        assets_.write("sounds/coin03.mp3", "not really audio");
        assets_.write("sounds/SE_Enter.wav", "not really audio");
        // A null backend selects the recording one, whose ids start again at 1, which the exact
        // ids expected below rely on.
        audio().setBackend(nullptr);
        audio().clearCalls();
    }
    void TearDown() override {
        audio().setBackend(nullptr);
        audio().clearCalls();
        assets_.restore();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    testsupport::ScratchAssetRoot assets_;
};

TEST_F(AudioTest, RecordsEveryCallWithItsArguments) {
    audio().preloadEffect("SE_Enter.wav");
    EXPECT_EQ(audio().playEffect("coin03.mp3", true, 1.5f, -0.5f, 0.25f), 1u);
    EXPECT_EQ(audio().playEffect("coin03.mp3"), 2u);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().stopBackgroundMusic(true);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();

    const std::vector<engine::AudioCall>& calls = audio().getCalls();
    std::vector<std::string> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    // The order is part of the check, and the indices used below depend on it: 0 is the preload, 1
    // and 2 are the plays, 6 is the music stop.
    EXPECT_EQ(ops, (std::vector<std::string>{"preloadEffect", "playEffect", "playEffect",
                                             "pauseAllEffects", "resumeAllEffects",
                                             "stopAllEffects", "stopBackgroundMusic",
                                             "pauseBackgroundMusic", "resumeBackgroundMusic"}));
    EXPECT_EQ(calls[0].file, "SE_Enter.wav");
    EXPECT_EQ(calls[1].file, "coin03.mp3");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[1].pitch, 1.5f);
    EXPECT_EQ(calls[1].pan, -0.5f);
    EXPECT_EQ(calls[1].gain, 0.25f);
    EXPECT_EQ(calls[1].id, 1u);
    EXPECT_FALSE(calls[2].loop);
    // The second play gets 2 although it is the third call, because a preload uses up no id.
    EXPECT_EQ(calls[2].id, 2u);
    EXPECT_TRUE(calls[6].releaseData);
    // Calls that concern no single sound leave the file name empty.
    EXPECT_EQ(calls[6].file, "");
}

TEST_F(AudioTest, TheBackendGetsTheFullPathFoundOnTheSearchPaths) {
    std::vector<std::string> paths;
    audio().setBackend(std::make_unique<PathKeepingBackend>(&paths));
    audio().preloadEffect("SE_Enter.wav");
    EXPECT_EQ(audio().playEffect("coin03.mp3"), 77u);
    EXPECT_EQ(paths, (std::vector<std::string>{"preload " + assets_.file("sounds/SE_Enter.wav"),
                                               "play " + assets_.file("sounds/coin03.mp3")}));
    // The record takes over the id the backend returned instead of counting for itself.
    EXPECT_EQ(audio().getCalls().back().id, 77u);
}

TEST_F(AudioTest, AMissingSoundIsLoggedRecordedAndNotPlayed) {
    std::vector<std::string> paths;
    audio().setBackend(std::make_unique<PathKeepingBackend>(&paths));
    engine::LogCapture capture(true);
    audio().preloadEffect("missing.wav");
    EXPECT_EQ(audio().playEffect("missing.wav"), 0u);
    // This name is turned down for leaving the asset folder, before any question of whether the
    // file exists, hence the separate "refused" line in the log.
    EXPECT_EQ(audio().playEffect("../outside.wav"), 0u);
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(capture.contains("preloadEffect: sound missing.wav not found"));
    EXPECT_TRUE(capture.contains("playEffect: sound missing.wav not found"));
    EXPECT_TRUE(capture.contains("refused"));
    // Failed requests are recorded too: one preload and two plays make three entries, and id 0
    // marks a play that did not happen.
    ASSERT_EQ(audio().getCalls().size(), 3u);
    EXPECT_EQ(audio().getCalls()[1].id, 0u);
}

TEST_F(AudioTest, APreloadedSoundIsPlayedWithoutLookingItUpAgain) {
    std::vector<std::string> paths;
    audio().setBackend(std::make_unique<PathKeepingBackend>(&paths));
    audio().preloadEffect("coin03.mp3");
    // Gone from disk after the preload: the loaded sound still plays.
    std::remove(assets_.file("sounds/coin03.mp3").c_str());
    EXPECT_EQ(audio().playEffect("coin03.mp3"), 77u);
    // The backend still receives the full path, which must come from what the preload kept, as a
    // new search would find nothing.
    EXPECT_EQ(paths.back(), "play " + assets_.file("sounds/coin03.mp3"));
}

// Pan and gain are held at the nearest limit: pan 3 becomes 1 and gain -1 becomes 0. A pitch of -2
// has no sensible nearest value and falls back to the normal 1. A NaN cannot be ordered against
// limits, so pitch and pan take their neutral 1 and 0, while an infinite gain ends at 1.
TEST_F(AudioTest, OutOfRangeArgumentsAreBroughtIn) {
    audio().playEffect("coin03.mp3", false, -2.f, 3.f, -1.f);
    audio().playEffect("coin03.mp3", false, std::nanf(""), std::nanf(""), INFINITY);
    const auto& calls = audio().getCalls();
    EXPECT_EQ(calls[0].pitch, 1.f);
    EXPECT_EQ(calls[0].pan, 1.f);
    EXPECT_EQ(calls[0].gain, 0.f);
    EXPECT_EQ(calls[1].pitch, 1.f);
    EXPECT_EQ(calls[1].pan, 0.f);
    EXPECT_EQ(calls[1].gain, 1.f);
}

TEST_F(AudioTest, ANullBackendPutsTheRecordingOneBack) {
    std::vector<std::string> paths;
    audio().setBackend(std::make_unique<PathKeepingBackend>(&paths));
    EXPECT_EQ(audio().playEffect("coin03.mp3"), 77u);
    audio().setBackend(nullptr);
    // The id is 1, not 78 or 2: the play that went to the other backend does not count here, and
    // the path list stays at one entry.
    EXPECT_EQ(audio().playEffect("coin03.mp3"), 1u);
    EXPECT_EQ(paths.size(), 1u);
}

TEST_F(AudioTest, ALongSessionKeepsOnlyTheLatestCalls) {
    // Three times the limit and a few more makes the list overflow repeatedly and end away from a
    // round multiple.
    const size_t plays = 3 * AudioEngine::kMaxKeptCalls + 7;
    for (size_t i = 0; i < plays; ++i) audio().playEffect("coin03.mp3", false, 1.f, 0.f, 0.5f);
    audio().playEffect("SE_Enter.wav");
    const std::vector<engine::AudioCall>& calls = audio().getCalls();
    EXPECT_LE(calls.size(), AudioEngine::kMaxKeptCalls);
    // Old calls may be dropped in blocks, so the exact size is left open between half the limit
    // and the limit.
    EXPECT_GE(calls.size(), AudioEngine::kMaxKeptCalls / 2);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().file, "SE_Enter.wav");
    EXPECT_EQ(calls[calls.size() - 2].file, "coin03.mp3");
    // Ids do not depend on how many entries are still kept, so dropping old ones must not make an
    // id come round again.
    EXPECT_EQ(calls.back().id, plays + 1) << "ids go on counting";
}

}  // namespace
