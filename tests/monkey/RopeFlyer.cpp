#include "RopeFlyer.h"

#include "engine/Director.h"
#include "game/StageLayer.h"
#include "tutorial/TutorialLayer.h"

namespace monkey {
namespace {

engine::Vec2 screenCentre() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}

// The middle of the opening of the tutorial's first pair of bars ahead, or the middle of the
// screen.
float tutorialTarget(const TutorialLayer& layer) {
    const engine::Sprite* head = layer.getPlayer();
    const std::vector<engine::Sprite*>& bars = layer.getBars();
    for (size_t i = 0; i + 1 < bars.size(); i += 2) {
        const engine::Rect upper = bars[i]->getBoundingBox();
        if (upper.getMaxX() + 6.f < head->getPositionX()) continue;
        const engine::Rect lower = bars[i + 1]->getBoundingBox();
        return 0.5f * (upper.getMinY() + lower.getMaxY());
    }
    return screenCentre().y;
}

}  // namespace

void RopeFlyer::fly(InProcessApp& app, StageLayer& stage) {
    if (stage.getIsGameEnd() || !stage.getPlayer()) {
        release(app);
        return;
    }
    if (flown_ != &stage) {
        pilot_.reset();
        flown_ = &stage;
    }
    const bool wanted = testsupport::SteeringBot::wantsFinger(
        stage.getPlayer()->getPositionY(), stage.getSpeedY(), pilot_.target(stage));
    apply(app, wanted, stage.getIsTouching());
}

void RopeFlyer::fly(InProcessApp& app, const TutorialLayer& tutorial) {
    if (!tutorial.getPlayer()) {
        release(app);
        return;
    }
    flown_ = &tutorial;
    const bool wanted = testsupport::SteeringBot::wantsFinger(
        tutorial.getPlayer()->getPositionY(), tutorial.getSpeedY(), tutorialTarget(tutorial));
    apply(app, wanted, down_);
}

void RopeFlyer::apply(InProcessApp& app, bool wanted, bool touching) {
    if (wanted && !touching) {
        if (down_) app.touch(engine::TouchPhase::Ended, kFinger, screenCentre());
        app.touch(engine::TouchPhase::Began, kFinger, screenCentre());
        down_ = true;
    } else if (!wanted && down_) {
        app.touch(engine::TouchPhase::Ended, kFinger, screenCentre());
        down_ = false;
    }
}

void RopeFlyer::release(InProcessApp& app) {
    if (down_) app.touch(engine::TouchPhase::Ended, kFinger, screenCentre());
    down_ = false;
    flown_ = nullptr;
}

}  // namespace monkey
