#include "game/StageLayerFactory.h"

#include "engine/Log.h"
#include "stages/Stage1Layer.h"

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
    {1, &build<Stage1Layer>},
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
