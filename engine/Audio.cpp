/*
 * Passes the game's sound calls to a replaceable backend and keeps a record of them. Names become
 * full paths through lookUp, which tries the preloaded paths before the file search; a failed
 * lookup still leaves a recorded call but never reaches the backend. The backend pointer is never
 * null, since the constructor and setBackend both fall back to the recording one, so the methods
 * use it unchecked.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

AudioCall callOf(const char* op, const std::string& file = "") {
    AudioCall call;
    call.op = op;
    call.file = file;
    return call;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // Preloads belong to the backend that made them.
    preloadedPaths_.clear();
}

void AudioEngine::record(const AudioCall& call) {
    // Only the latest calls are kept, so a long session does not grow without bound; dropping
    // half at a time keeps the cost of a call constant.
    if (calls_.size() >= kMaxKeptCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(kMaxKeptCalls / 2));
    // With 4096 calls held, the oldest 2048 go first and this one makes 2049.
    calls_.push_back(call);
}

std::string AudioEngine::lookUp(const std::string& file, const char* op) const {
    auto preloaded = preloadedPaths_.find(file);
    if (preloaded != preloadedPaths_.end()) return preloaded->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) log("AudioEngine: %s: sound %s not found", op, file.c_str());
    return path;
}

void AudioEngine::preloadEffect(const std::string& file) {
    // Recorded before the lookup, so a missing file shows up in the calls too.
    record(callOf("preloadEffect", file));
    std::string path = lookUp(file, "preloadEffect");
    if (path.empty()) return;
    // The path is kept whether or not the backend manages to load it, as its preloadEffect reports
    // no result.
    preloadedPaths_[file] = path;
    backend_->preloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    AudioCall call = callOf("playEffect", file);
    call.loop = loop;
    // NaN or infinity becomes 1 first, and then so does zero or less: -2 gives 1, 0.5 stays.
    call.pitch = finiteOr(pitch, 1.f) > 0.f ? finiteOr(pitch, 1.f) : 1.f;
    call.pan = std::clamp(finiteOr(pan, 0.f), -1.f, 1.f);
    call.gain = std::max(finiteOr(gain, 1.f), 0.f);
    // A preloaded sound is played from its kept path, without a copy.
    auto preloaded = preloadedPaths_.find(file);
    // Declared out here because path may refer to it until the end of the call.
    std::string found;
    if (preloaded == preloadedPaths_.end()) found = lookUp(file, "playEffect");
    const std::string& path = preloaded != preloadedPaths_.end() ? preloaded->second : found;
    if (!path.empty()) call.id = backend_->playEffect(path, loop, call.pitch, call.pan, call.gain);
    // Recorded last so the entry carries the backend's id, or 0 when no path was found; pitch, pan
    // and gain are the corrected values.
    record(call);
    return call.id;
}

void AudioEngine::pauseAllEffects() {
    record(callOf("pauseAllEffects"));
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record(callOf("resumeAllEffects"));
    backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    record(callOf("stopAllEffects"));
    backend_->stopAllEffects();
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    AudioCall call = callOf("stopBackgroundMusic");
    call.releaseData = releaseData;
    record(call);
    backend_->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    record(callOf("pauseBackgroundMusic"));
    backend_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record(callOf("resumeBackgroundMusic"));
    backend_->resumeBackgroundMusic();
}

}  // namespace engine
