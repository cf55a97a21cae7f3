// Builds the stage mechanic layer for a stage record's type (the `stage` field of StageData).
#pragma once

#include "engine/Ref.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"

// The mechanic of `stageType` reporting to `stageDelegate`, or null (logged) when the type has
// no mechanic or the mechanic cannot be built.
engine::RefPtr<StageLayer> createStageLayer(int stageType, StageDelegate* stageDelegate);
