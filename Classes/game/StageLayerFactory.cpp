#include "game/StageLayerFactory.h"

#include "engine/Log.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage1Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage4Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"
#include "stages/Stage9Layer.h"

namespace {
using Factory = engine::RefPtr<StageLayer> (*)(StageDelegate*);

template <class Mechanic>
engine::RefPtr<StageLayer> build(StageDelegate* stageDelegate) {
    return Mechanic::create(stageDelegate);
}

struct MechanicEntry {
    int stageType;
    Factory create;
};

// One line per mechanic: the record's type, then the class that plays it.
constexpr MechanicEntry kMechanics[] = {
    {1, &build<Stage1Layer>},   // bar pairs
    {2, &build<Stage10Layer>},  // columns of square blocks
    {3, &build<Stage8Layer>},   // columns of balls
    {4, &build<Stage4Layer>},   // the road
    {5, &build<Stage9Layer>},   // pillars with deadly faces
    {6, &build<Stage7Layer>},   // spinning blades
    {7, &build<Stage5Layer>},   // escalator columns
    {8, &build<Stage6Layer>},   // lunging hunters
    {9, &build<Stage2Layer>},   // bobbing bars
    {10, &build<Stage3Layer>},  // diamond waves with charges
};
}  // namespace

engine::RefPtr<StageLayer> createStageLayer(int stageType, StageDelegate* stageDelegate) {
    for (const MechanicEntry& entry : kMechanics) {
        if (entry.stageType != stageType) continue;
        engine::RefPtr<StageLayer> layer = entry.create(stageDelegate);
        if (!layer)
            engine::log("GameLayer: the mechanic of stage type %d could not be built", stageType);
        return layer;
    }
    engine::log("GameLayer: stage type %d has no mechanic, no stage is built", stageType);
    return nullptr;
}
