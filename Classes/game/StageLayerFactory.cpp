/*
 * Walks the table of mechanics and builds the one whose type matches, keeping a type without a
 * mechanic apart from a mechanic that failed to build, so that each gets its own log line.
 */
#include "game/StageLayerFactory.h"

#include "engine/Log.h"
#include "game/StageMechanics.h"

engine::RefPtr<StageLayer> createStageLayer(int stageType, StageDelegate* stageDelegate) {
    bool known = false;
    engine::RefPtr<StageLayer> layer;
    forEachStageMechanic([&](int type, auto tag, const char*) {
        if (known || type != stageType) return;
        known = true;
        // The tag carries no data; its type names the class to create.
        layer = decltype(tag)::type::create(stageDelegate);
    });
    if (!known) {
        engine::log("GameLayer: stage type %d has no mechanic, no stage is built", stageType);
        return nullptr;
    }
    if (!layer)
        engine::log("GameLayer: the mechanic of stage type %d could not be built", stageType);
    return layer;
}
