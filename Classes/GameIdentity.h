// What the engine is told of the game at start-up: the folder and the environment variable of
// its saved settings, and the portrait design size every screen is laid out in.
#pragma once

#include "engine/AppIdentity.h"

const engine::AppIdentity& gameIdentity();
