// Plays the engine's sound effects through SDL2_mixer (WAV and MP3). Effects are decoded once,
// when preloaded or first played, and kept until the backend goes. The mixer has no pitch
// control, so the pitch is ignored; pan and gain are applied per channel.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace desktop {

class SdlMixerAudioBackend : public engine::AudioBackend {
  public:
    static constexpr int kChannelCount = 16;

    // Starts SDL's audio subsystem and opens the default device. Null, with the reason in
    // `error`, when there is no device.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& error);
    // Silences every sound of the open mixer, or brings it back; nothing to do without one.
    static void setMuted(bool muted);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    void preloadEffect(const std::string& fullPath) override;
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

    // The mixer channel the effect with this id was started on, or -1.
    int channelOf(unsigned effectId) const;
    size_t getLoadedEffectCount() const { return chunks_.size(); }

  private:
    SdlMixerAudioBackend() = default;
    // The decoded effect, loading it on first use; null (logged once per file) when unreadable.
    Mix_Chunk* chunkFor(const std::string& fullPath);

    std::map<std::string, Mix_Chunk*> chunks_;  // null entries: files that failed to load
    unsigned lastId_ = 0;
    std::map<int, unsigned> idByChannel_;
};

}  // namespace desktop
