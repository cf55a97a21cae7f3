#include "SkinFunction.h"

#include <utility>
#include <vector>

#include "GameConstants.h"
#include "engine/TintCycle.h"

namespace {
constexpr float kRainbowStepSeconds = 0.1f;
constexpr int kRainbowOrder[] = {1, 5, 7, 2, 4, 6, 3};
}  // namespace

engine::RefPtr<engine::Action> SkinFunction::createRainbowAnimation() {
    std::vector<engine::Color3B> colors;
    for (int skin : kRainbowOrder) colors.push_back(skinMainColors[skin]);
    return engine::TintCycle::create(kRainbowStepSeconds, std::move(colors));
}
