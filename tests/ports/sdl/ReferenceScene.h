// The small scene the desktop tests draw: every node kind of the engine, with rotation, tint,
// opacity, anchors, nested non-uniform transforms, TrueType and bitmap-font labels (Japanese
// included), bar and radial progress timers, trimmed and rotated sheet frames and a clipped
// scroll view. Needs the fixture assets on the search paths and the sheet loaded.
#pragma once

#include "engine/Scene.h"

namespace desktoptest {

// Sets the design resolution (320 wide, fixed width), the content scale factor 2, the search
// paths and loads the sheet. False (logged) when an asset is missing.
bool prepareReferenceAssets();
// Null (logged) when a piece cannot be built.
engine::RefPtr<engine::Scene> buildReferenceScene();

}  // namespace desktoptest
