// Runs against SDL's dummy audio driver (the tests' environment sets SDL_AUDIODRIVER=dummy): a
// real mixer mixing into a device that discards the sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "FixtureAssets.h"
#include "engine/Log.h"
#include "ports/sdl/SdlMixerAudioBackend.h"
#include "support/ScratchDir.h"

using desktop::SdlMixerAudioBackend;

namespace {

class SdlMixerAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The mixer marks a paused channel with SDL's tick count, and a count of 0 reads as not
        // paused: start SDL's clock before the assets are copied, which takes longer than 1 ms.
        SDL_GetTicks();
        ASSERT_FALSE(desktoptest::fixtureAssetDir().empty());
        std::string error;
        mixer = SdlMixerAudioBackend::open(error);
        ASSERT_TRUE(mixer) << error;
    }
    std::string sound(const std::string& name) {
        return desktoptest::fixtureAssetDir() + "/sounds/" + name;
    }

    std::unique_ptr<SdlMixerAudioBackend> mixer;
};

TEST_F(SdlMixerAudioBackendTest, PlaysWavAndMp3EffectsOnTheirOwnChannels) {
    mixer->preloadEffect(sound("beep.wav"));
    EXPECT_EQ(mixer->getLoadedEffectCount(), 1u);
    unsigned wav = mixer->playEffect(sound("beep.wav"), false, 1.f, 0.f, 1.f);
    unsigned mp3 = mixer->playEffect(sound("beep.mp3"), true, 1.f, -1.f, 0.5f);
    ASSERT_NE(wav, 0u);
    ASSERT_NE(mp3, 0u);
    EXPECT_NE(wav, mp3);
    EXPECT_EQ(mixer->getLoadedEffectCount(), 2u);
    int wavChannel = mixer->channelOf(wav), mp3Channel = mixer->channelOf(mp3);
    ASSERT_GE(wavChannel, 0);
    ASSERT_GE(mp3Channel, 0);
    EXPECT_NE(wavChannel, mp3Channel);
    EXPECT_TRUE(Mix_Playing(mp3Channel));
    EXPECT_EQ(Mix_Volume(mp3Channel, -1), MIX_MAX_VOLUME / 2);

    mixer->pauseAllEffects();
    EXPECT_TRUE(Mix_Paused(mp3Channel));
    mixer->resumeAllEffects();
    EXPECT_FALSE(Mix_Paused(mp3Channel));
    mixer->stopAllEffects();
    EXPECT_FALSE(Mix_Playing(mp3Channel));
}

TEST_F(SdlMixerAudioBackendTest, AnUnreadableEffectIsLoggedOnceAndAnswersNoId) {
    engine::LogCapture log(true);
    testsupport::ScratchDir dir;
    desktoptest::writeFile(dir.file("noise.wav"), "not a sound");
    EXPECT_EQ(mixer->playEffect(dir.file("noise.wav"), false, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(mixer->playEffect(dir.file("noise.wav"), false, 1.f, 0.f, 1.f), 0u);
    mixer->preloadEffect(dir.file("missing.mp3"));
    EXPECT_EQ(log.count("audio: cannot load"), 2);
    EXPECT_TRUE(log.contains("noise.wav"));
    EXPECT_TRUE(log.contains("missing.mp3"));
}

TEST_F(SdlMixerAudioBackendTest, EveryChannelBusyAnswersNoId) {
    for (int i = 0; i < SdlMixerAudioBackend::kChannelCount; ++i)
        ASSERT_NE(mixer->playEffect(sound("beep.wav"), true, 1.f, 0.f, 1.f), 0u);
    EXPECT_EQ(mixer->playEffect(sound("beep.wav"), false, 1.f, 0.f, 1.f), 0u);
}

}  // namespace
