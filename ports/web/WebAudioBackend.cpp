/*
 * Forwards each effect call to the page's TwinestepAudio object, naming sounds by path and plays
 * by an id chosen here. The id is returned at once, without an answer from the page.
 */
#include "ports/web/WebAudioBackend.h"

#include <emscripten.h>

namespace web {

void WebAudioBackend::preloadEffect(const std::string& fullPath) {
    EM_ASM({ TwinestepAudio.preload(UTF8ToString($0)); }, fullPath.c_str());
}

unsigned WebAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                     float gain) {
    unsigned id = ++lastId_;
    // Skips 0 when the counter wraps: after 4294967295 the next id is 1.
    if (id == 0) id = ++lastId_;
    EM_ASM({ TwinestepAudio.play($0, UTF8ToString($1), !!$2, $3, $4, $5); }, id, fullPath.c_str(),
           loop, pitch, pan, gain);
    return id;
}

void WebAudioBackend::pauseAllEffects() {
    EM_ASM({ TwinestepAudio.pauseAll(); });
}

void WebAudioBackend::resumeAllEffects() {
    EM_ASM({ TwinestepAudio.resumeAll(); });
}

void WebAudioBackend::stopAllEffects() {
    EM_ASM({ TwinestepAudio.stopAll(); });
}

// The game's music plays as looping effects; the music channel of its own stays silent.
void WebAudioBackend::stopBackgroundMusic(bool) {}
// Nothing to pause or resume, as no music is started here.
void WebAudioBackend::pauseBackgroundMusic() {}
void WebAudioBackend::resumeBackgroundMusic() {}

}  // namespace web
