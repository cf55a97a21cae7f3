#include "engine/Clock.h"

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <random>

namespace engine {
namespace {

std::function<std::time_t()> wallClockSource;
std::function<uint32_t()> randomSource;

// Random bytes are drawn from the kernel in blocks so that a draw per frame costs no system call.
constexpr size_t kPoolWords = 64;
uint32_t pool[kPoolWords];
size_t poolNext = kPoolWords;

void forgetPool() {
    poolNext = kPoolWords;
}

// A forked child must not repeat its parent's numbers.
void registerForkHandler() {
    static const bool registered = pthread_atfork(nullptr, nullptr, forgetPool) == 0;
    (void)registered;
}

void refillPool() {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(pool);
    size_t filled = 0;
    while (filled < sizeof pool) {
        ssize_t n = ::getrandom(bytes + filled, sizeof pool - filled, 0);
        if (n > 0) {
            filled += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (filled < sizeof pool) {
        // No getrandom (old kernel or sandbox): the library's own system source.
        std::random_device device;
        for (size_t i = filled / sizeof(uint32_t); i < kPoolWords; ++i) pool[i] = device();
    }
    poolNext = 0;
}

uint32_t systemRandom32() {
    registerForkHandler();
    if (poolNext >= kPoolWords) refillPool();
    uint32_t value = pool[poolNext];
    // Drawn numbers are not kept around in memory.
    pool[poolNext++] = 0;
    return value;
}

struct SplitMix64 {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

}  // namespace

std::time_t wallClockNow() {
    if (wallClockSource) return wallClockSource();
    return std::time(nullptr);
}

void setWallClock(std::function<std::time_t()> source) {
    wallClockSource = std::move(source);
}

uint32_t random32() {
    if (randomSource) return randomSource();
    return systemRandom32();
}

void setRandomSource(std::function<uint32_t()> source) {
    randomSource = std::move(source);
}

void seedRandom(uint64_t seed) {
    randomSource = [generator = SplitMix64{seed}]() mutable {
        return static_cast<uint32_t>(generator.next() >> 32);
    };
}

void resetRandomSource() {
    randomSource = nullptr;
}

}  // namespace engine
