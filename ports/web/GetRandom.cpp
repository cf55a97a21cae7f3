// This emscripten declares getrandom but does not define it; the engine's random source calls it.
// getentropy reads the browser's crypto.getRandomValues, at most 256 bytes a call.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
// After <cstddef>: this one uses size_t without declaring it.
#include <sys/random.h>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < length) {
        const size_t chunk = std::min<size_t>(256, length - filled);
        if (getentropy(bytes + filled, chunk) != 0)
            return filled > 0 ? static_cast<ssize_t>(filled) : -1;
        filled += chunk;
    }
    return static_cast<ssize_t>(filled);
}
