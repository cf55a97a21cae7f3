#include "SkinFunction.h"

#include <vector>

#include "GameConstants.h"
#include "engine/CompositeActions.h"
#include "engine/IntervalActions.h"

namespace {
constexpr float kRainbowStepSeconds = 0.1f;
constexpr int kRainbowOrder[] = {1, 5, 7, 2, 4, 6, 3};
}  // namespace

engine::RefPtr<engine::Action> SkinFunction::createRainbowAnimation() {
    std::vector<engine::RefPtr<engine::Action>> tints;
    for (int skin : kRainbowOrder)
        tints.push_back(engine::TintTo::create(kRainbowStepSeconds, skinMainColors[skin]));
    return engine::RepeatForever::create(engine::Sequence::create(tints));
}
