// Counts the heap allocations made through the global operator new. It replaces the global
// allocation functions, so exactly one source file of a benchmark executable includes it.
#pragma once

#include <cstdlib>
#include <new>

namespace benchsupport {
long allocationCount = 0;
}  // namespace benchsupport

// GCC sees the free() of these replacements as a mismatch for new-expressions it inlines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++benchsupport::allocationCount;
    void* block = std::malloc(size ? size : 1);
    if (!block) std::abort();
    return block;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#pragma GCC diagnostic pop
