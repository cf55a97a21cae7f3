/*
 * Plays effects on SDL_mixer channels from a cache of decoded chunks keyed by full path. open()
 * must succeed before an instance exists, and the destructor takes the same steps back. Each
 * started effect gets a nonzero id, remembered per channel for channelOf, while pausing, stopping
 * and muting act on the whole mixer at once.
 */
#include "ports/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace desktop {
namespace {

constexpr int kSampleRate = 44100;
// Mix_OpenAudio counts this in sample frames, not bytes: 1024 frames at 44100 per second are about
// 23 ms of sound per buffer.
constexpr int kChunkBytes = 1024;

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
        error = std::string("cannot open an audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannelCount);
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend());
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops before the chunks are freed, because a playing channel reads its chunk's
    // samples. The device closes after that.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : chunks_)
        if (entry.second) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
    auto it = chunks_.find(fullPath);
    // A null entry is returned as well, so a file that failed is neither read nor logged again.
    if (it != chunks_.end()) return it->second;
    // Through the asset source, which may be an app package; the chunk keeps decoded samples.
    std::string bytes, error;
    Mix_Chunk* chunk = nullptr;
    if (!engine::FileUtils::getInstance().getAssetSource().read(fullPath, bytes,
                                                                static_cast<size_t>(-1), error)) {
        engine::log("audio: cannot load \"%s\": %s", fullPath.c_str(), error.c_str());
    } else {
        // The final 1 makes the mixer close the stream. `bytes` may go afterwards, since the chunk
        // has its own samples.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) engine::log("audio: cannot load \"%s\": %s", fullPath.c_str(), Mix_GetError());
    }
    chunks_[fullPath] = chunk;
    return chunk;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& fullPath) {
    chunkFor(fullPath);
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& fullPath, bool loop, float, float pan,
                                          float gain) {
    // A file not preloaded is read and decoded here, during the call. An answer of 0 means nothing
    // was started.
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return 0;
    // Channel -1 asks for any free one; a loop count of -1 repeats without end and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel is busy
    // A channel keeps its volume from one effect to the next, so it is set on each start. Adding
    // 0.5 rounds: a gain of 0.3 gives 38.9, cut to 38 of 128.
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
    // Full volume on the near side, fading on the far one; centred is no panning at all.
    pan = std::clamp(pan, -1.f, 1.f);
    // A pan of 0.5 gives left 255 * 0.5 + 0.5 = 128 and right 255; a pan of -1 gives left 255 and
    // right 0.
    auto left = static_cast<Uint8>(255.f * std::min(1.f, 1.f - pan) + 0.5f);
    auto right = static_cast<Uint8>(255.f * std::min(1.f, 1.f + pan) + 0.5f);
    Mix_SetPanning(channel, left, right);
    unsigned id = ++lastId_;
    // When the counter wraps round to 0 it steps once more, as 0 stands for a failed start.
    if (id == 0) id = ++lastId_;
    // Replaces the id of the channel's earlier effect, which channelOf then no longer finds. An
    // effect that merely ended keeps its entry until the channel is used again.
    idByChannel_[channel] = id;
    return id;
}

int SdlMixerAudioBackend::channelOf(unsigned effectId) const {
    for (const auto& entry : idByChannel_)
        if (entry.second == effectId) return entry.first;
    return -1;
}

void SdlMixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlMixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}
void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool) {
    Mix_HaltMusic();
}
void SdlMixerAudioBackend::pauseBackgroundMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudioBackend::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

void SdlMixerAudioBackend::setMuted(bool muted) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Zero means that no mixer is open, so a mute asked for before open() is not remembered here.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;
    // The master volume scales the channels without changing their own volumes, so each effect's
    // gain is back after unmuting. Music has a separate volume and needs the second call.
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace desktop
