/*
 * Makes the dimming, the button press and the blink used by the tutorial's screens. The two action
 * makers only build an action; the caller runs it on its own node.
 */
#include "tutorial/TutorialOverlayParts.h"

#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"

namespace {
constexpr int kDimmingTag = 1;
constexpr uint8_t kDimmingOpacity = 128;
constexpr float kPressScale = 1.2f;
constexpr float kPressUpSeconds = 0.1f;
constexpr float kPressHoldSeconds = 0.025f;
constexpr float kPressDownSeconds = 0.05f;
constexpr uint8_t kBlinkLowOpacity = 51;
constexpr uint8_t kOpaque = 255;
constexpr float kBlinkHalfSeconds = 0.75f;
constexpr float kBlinkEaseRate = 2.f;
}  // namespace

bool addTutorialDimming(engine::Node* overlay, const engine::Size& size) {
    engine::RefPtr<engine::LayerColor> dimming = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, kDimmingOpacity), size.width, size.height);
    if (!dimming) return false;
    overlay->addChild(dimming.get(), kDimmingTag, kDimmingTag);
    return true;
}

engine::RefPtr<engine::Action> tutorialButtonPress(std::function<void()> then) {
    // The steps run one after another, so the callback comes last, 0.175 seconds after the start,
    // when the button is back at scale 1.
    return engine::Sequence::create({
        engine::ScaleTo::create(kPressUpSeconds, kPressScale),
        engine::DelayTime::create(kPressHoldSeconds),
        engine::ScaleTo::create(kPressDownSeconds, 1.f),
        engine::CallFunc::create(std::move(then)),
    });
}

engine::RefPtr<engine::Action> tutorialBlink() {
    // FadeTo starts from the opacity it finds, so a transparent node first rises to 51 and swings
    // between 255 and 51 from then on. Easing in on the way down and out on the way up makes the
    // blink linger near full opacity.
    engine::RefPtr<engine::IntervalAction> dim = engine::EaseIn::create(
        engine::FadeTo::create(kBlinkHalfSeconds, kBlinkLowOpacity), kBlinkEaseRate);
    engine::RefPtr<engine::IntervalAction> light =
        engine::EaseOut::create(engine::FadeTo::create(kBlinkHalfSeconds, kOpaque), kBlinkEaseRate);
    return engine::RepeatForever::create(engine::Sequence::create({dim, light}));
}
