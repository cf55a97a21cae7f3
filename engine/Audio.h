// Sound effects and background music. The game talks to AudioEngine; a backend plays the sound.
// The recording backend plays nothing and keeps every call, for headless runs and tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    std::string op;  // "preloadEffect", "playEffect", "pauseAllEffects", "stopBackgroundMusic", ...
    std::string file;  // empty where the call names none
    float pitch = 1.f, pan = 0.f, gain = 1.f;
    bool loop = false;
    bool releaseData = false;
    unsigned id = 0;  // effect id answered by playEffect
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& fullPath) = 0;
    // Answers the effect id (non-zero), or 0 when the effect could not be played.
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
};

class AudioEngine {
  public:
    static AudioEngine& getInstance();

    // Takes the backend; nullptr puts the recording backend back. Earlier preloads are forgotten.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // File names are looked up on the asset search paths; a name that is not found is logged and
    // not handed to the backend (playEffect then answers 0). A preloaded name keeps the path
    // found, so playing it does no file lookup. Values out of range are brought in: pan to
    // [-1, 1], gain to at least 0, a pitch that is not above 0 to 1, a non-finite value to its
    // default.
    void preloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    // The calls made through the engine, whatever the backend, oldest first: the latest
    // kMaxKeptCalls / 2 at least, never more than kMaxKeptCalls.
    const std::vector<AudioCall>& getCalls() const { return calls_; }
    static constexpr size_t kMaxKeptCalls = 4096;
    void clearCalls() { calls_.clear(); }

  private:
    AudioEngine();
    std::string lookUp(const std::string& file, const char* op) const;
    void record(const AudioCall& call);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioCall> calls_;
    std::map<std::string, std::string> preloadedPaths_;
};

// Plays nothing; answers ids counting up from 1.
class RecordingAudioBackend : public AudioBackend {
  public:
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override {
        return ++lastId_;
    }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void stopBackgroundMusic(bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}

  private:
    unsigned lastId_ = 0;
};

}  // namespace engine
