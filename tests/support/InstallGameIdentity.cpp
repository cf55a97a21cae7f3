// Linked into every test and benchmark of the game: the engine is told the game's identity before
// any test runs, as the game's application does at start-up, so scenes built without one see the
// same design size and data folder as in the app.
#include "GameIdentity.h"

namespace {

const bool kInstalled = [] {
    engine::AppIdentity::install(gameIdentity());
    return true;
}();

}  // namespace
