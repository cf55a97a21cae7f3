// Sounds through the page's Web Audio (shell/audio.js): files are read from the preloaded assets
// and decoded by the browser; an effect plays once decoded, so the first play of a sound that was
// not preloaded may come a little late. Ids count up from 1, as the engine expects.
#pragma once

#include "engine/Audio.h"

namespace web {

class WebAudioBackend : public engine::AudioBackend {
  public:
    void preloadEffect(const std::string& fullPath) override;
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

  private:
    unsigned lastId_ = 0;
};

}  // namespace web
