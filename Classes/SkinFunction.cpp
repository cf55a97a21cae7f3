#include "SkinFunction.h"

#include <memory>
#include <utility>
#include <vector>

#include "GameConstants.h"
#include "engine/TintCycle.h"

namespace {
constexpr float kRainbowStepSeconds = 0.1f;
constexpr int kRainbowOrder[] = {1, 5, 7, 2, 4, 6, 3};
}  // namespace

engine::RefPtr<engine::Action> SkinFunction::createRainbowAnimation() {
    // One palette for every rainbow: the colours stay in the cache however many nodes cycle.
    static const engine::TintCycle::Palette palette = [] {
        auto colors = std::make_shared<std::vector<engine::Color3B>>();
        for (int skin : kRainbowOrder) colors->push_back(skinMainColors[skin]);
        return engine::TintCycle::Palette(std::move(colors));
    }();
    return engine::TintCycle::create(kRainbowStepSeconds, palette);
}
