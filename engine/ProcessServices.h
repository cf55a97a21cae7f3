// The process-wide services (the director, the caches, the clock and random sources, the store's
// folder, and what the game and the host add) are singletons; one call puts them all back to
// their launch state, so a test or a second run in the same process starts clean.
#pragma once

namespace engine {

using ServiceReset = void (*)();

// Adds a reset to run on resetProcessServices(); adding the same one again changes nothing.
// A service adds its reset when it is first built, so only services in use are reset.
void addServiceReset(ServiceReset reset);

// The director first, so the scenes let go of what they hold; then the added resets in the
// order they were added; then the engine's caches, the audio calls and the injected sources.
void resetProcessServices();

}  // namespace engine
