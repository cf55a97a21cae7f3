// The process-wide services (the director, the caches, the clock and random sources, and what the
// settings store, the game and the host add) are singletons; one call puts them all back to
// their launch state, so a test or a second run in the same process starts clean.
#pragma once

namespace engine {

using ServiceReset = void (*)();

// Adds a reset to run on resetProcessServices(); adding the same one again changes nothing.
// A service adds its reset when it is first built, so only services in use are reset.
void addServiceReset(ServiceReset reset);
// The same for a service the others may still use while they are reset (the settings store, which
// they may write to): its reset runs after all of them.
void addLastServiceReset(ServiceReset reset);

// The director first, so the scenes let go of what they hold; then the added resets in the
// order they were added; then the engine's caches, the audio calls and the injected sources; last
// the resets added as last, in their order.
void resetProcessServices();

}  // namespace engine
