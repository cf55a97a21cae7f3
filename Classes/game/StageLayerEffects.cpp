// The goal and best lines with their bursts, the death and revival animations and the
// invincibility after a revival.
#include <cmath>

#include "RandomInt.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "game/StageLayer.h"

namespace {
constexpr const char* kGoalLineFrame = "main_mark_line.png";
constexpr const char* kStarFrame = "main_effect_star.png";
constexpr const char* kBestLineFrame = "main_mark_line_broken.png";
constexpr const char* kBestMarkerFrame = "main_mark_best.png";
constexpr const char* kBrokenPieceFrame = "main_effect_broken.png";

// Applied to the bottom-anchored best marker, this leaves a gap of a fifth of its height: a marker
// 100 points high has its foot 120 below the top edge and its head 20 below it.
constexpr float kMarkerHeightFactor = 1.2f;
constexpr float kGoalStarScale = 1.5f;
constexpr float kPulseHalfSeconds = 0.15f;
constexpr float kPulseRestSeconds = 0.2f;
constexpr uint8_t kBestLineOpacity = 153;
constexpr uint8_t kBestMarkerOpacity = 204;
constexpr uint8_t kBurstOpacity = 227;
constexpr int kBestPieceCount = 30;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRevivalSeconds = 1.0f;
constexpr float kUndeadSeconds = 2.5f;

using engine::RefPtr;
using engine::Vec2;

// Each call builds a new action, so no two sprites share one. A pulse passed here lasts 0.15 +
// 0.15 + 0.2 = 0.5 s per round.
RefPtr<engine::Action> forever(std::initializer_list<RefPtr<engine::Action>> steps) {
    return engine::RepeatForever::create(engine::Sequence::create(steps));
}
}  // namespace

void StageLayer::createGoalLine() {
    if (RefPtr<engine::Sprite> line = engine::Sprite::createWithSpriteFrameName(kGoalLineFrame)) {
        line->setColor(markColor);
        line->setPositionY(centerPosition.y);
        addChild(line.get(), kGoalLineTag, kGoalLineTag);
        line->setVisible(false);
        goalLine = line.get();
    }
    if (RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarFrame)) {
        star->setScale(kGoalStarScale);
        star->setColor(markColor);
        // The box is read after setScale, so the margin is measured on the enlarged star.
        star->setPositionY(winSize.height -
                           kMarkerHeightFactor * star->getBoundingBox().size.height);
        addChild(star.get(), kGoalStarTag, kGoalStarTag);
        // ScaleTo takes absolute sizes, so the pulse is worked out from the star's own scale: from
        // 1.5 down to 1.2 and back.
        const float scale = star->getScale();
        star->runAction(forever({engine::ScaleTo::create(kPulseHalfSeconds, 0.8f * scale),
                                 engine::ScaleTo::create(kPulseHalfSeconds, scale),
                                 engine::DelayTime::create(kPulseRestSeconds)}));
        // Hidden markers hold their pulse until they are shown.
        star->setVisible(false);
        star->pause();
        goalStar = star.get();
    }
    isShowGoalLine = false;
}

void StageLayer::createBestLine() {
    if (RefPtr<engine::Sprite> line = engine::Sprite::createWithSpriteFrameName(kBestLineFrame)) {
        line->setColor(bestColor);
        line->setOpacity(kBestLineOpacity);
        line->setPositionY(centerPosition.y);
        addChild(line.get(), kBestLineTag, kBestLineTag);
        line->setVisible(false);
        bestLine = line.get();
    }
    if (RefPtr<engine::Sprite> marker =
            engine::Sprite::createWithSpriteFrameName(kBestMarkerFrame)) {
        marker->setOpacity(kBestMarkerOpacity);
        // With the anchor at the bottom edge, the pulse below, which changes only the height,
        // squashes the marker onto its foot and leaves the foot where it is.
        marker->setAnchorPoint(Vec2(0.5f, 0.f));
        const engine::Size box = marker->getBoundingBox().size;
        // One full width left of the layer's origin, until updateBestLine gives the marker its
        // real x.
        marker->setPosition(-box.width, winSize.height - kMarkerHeightFactor * box.height);
        addChild(marker.get(), kBestMarkerTag, kBestMarkerTag);
        marker->runAction(forever({engine::ScaleTo::create(kPulseHalfSeconds, 1.0f, 0.9f),
                                   engine::ScaleTo::create(kPulseHalfSeconds, 1.0f, 1.0f),
                                   engine::DelayTime::create(kPulseRestSeconds)}));
        marker->setVisible(false);
        marker->pause();
        bestMarker = marker.get();
    }
    isShowBestLine = false;
}

// Callers need not check whether the line is shown: the move is ignored before showGoalLine and
// after hideGoalLine. The star follows x even when lines are not drawn.
void StageLayer::updateGoalLine(float x) {
    if (!isShowGoalLine) return;
    if (isLineVisible) goalLine->setPositionX(x);
    goalStar->setPositionX(x);
}

void StageLayer::updateBestLine(float x) {
    if (!isShowBestLine) return;
    if (isLineVisible) bestLine->setPositionX(x);
    bestMarker->setPositionX(x);
}

// Needs the sprites from createGoalLine. It does not place them; updateGoalLine does, and it works
// only once the flag set here is true.
void StageLayer::showGoalLine() {
    isShowGoalLine = true;
    if (isLineVisible) goalLine->setVisible(true);
    goalStar->setVisible(true);
    goalStar->resume();
}

void StageLayer::showBestLine() {
    isShowBestLine = true;
    if (isLineVisible) bestLine->setVisible(true);
    bestMarker->setVisible(true);
    bestMarker->resume();
}

// The flag is tested and cleared first, so a repeated call neither bursts a second time nor
// touches the invincibility.
void StageLayer::hideGoalLine() {
    if (!isShowGoalLine) return;
    isShowGoalLine = false;
    if (isLineVisible) goalLine->setVisible(false);
    goalStar->setVisible(false);
    goalStar->pause();
    showGoalEffect();
    // The stage clears a moment later; nothing may end the run before that.
    isUndead = true;
}

void StageLayer::hideBestLine() {
    if (!isShowBestLine) return;
    isShowBestLine = false;
    // The marker goes away in either case, but pieces fly only where a line was drawn. Hiding the
    // line keeps its position, so its x can still be read for the burst.
    if (isLineVisible) {
        bestLine->setVisible(false);
        showBestEffect(bestLine->getPositionX());
    }
    bestMarker->setVisible(false);
    bestMarker->pause();
}

// Spreads the stars around the head in equal slots with a small random shift, so that they neither
// clump nor look regular. Each star removes itself after one second, so nothing here keeps track
// of them.
void StageLayer::showGoalEffect() {
    const int count = randomInt(6, 8);
    const float step = 360.f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarFrame);
        // A missing frame ends the burst quietly; stars already added finish their flight.
        if (!star) return;
        star->setColor(markColor);
        star->setOpacity(0);
        star->setScale(0.5f + 0.1f * static_cast<float>(randomInt(0, 5)));
        star->setRotation(static_cast<float>(randomInt(0, 360)));
        star->setPosition(player->getPosition());
        addChild(star.get(), kGoalBurstTag, kGoalBurstTag);

        // The shift stays within a tenth of a slot either way. With 6 stars the slot is 60
        // degrees, so star 1 gets 60 + draw - 6: a draw of 0 gives 54 degrees, a draw of 12 gives
        // 66.
        const float angle = static_cast<float>(i) * step +
                            static_cast<float>(randomInt(0, static_cast<int>(step * 0.2f))) -
                            step * 0.1f;
        const float reach = star->getBoundingBox().size.width *
                            (2.0f + 0.1f * static_cast<float>(randomInt(0, 10)));
        const float radians = angle * kDegreesToRadians;
        // This is the vector (reach, reach) turned by the angle, so the star flies about 1.41
        // times reach, 45 degrees ahead of the angle. At angle 0 the flight is (reach, reach).
        const Vec2 flight(reach * std::cos(radians) - reach * std::sin(radians),
                          reach * std::sin(radians) + reach * std::cos(radians));
        // The star starts a fifth of the way out, which opens the burst as a small ring instead of
        // a pile on the head. MoveBy is relative, so the star ends 1.2 flights from the head.
        star->setPosition(star->getPosition() + flight * 0.2f);
        star->runAction(engine::Spawn::create(
            {engine::RotateBy::create(1.0f, 360.f), engine::MoveBy::create(1.0f, flight)}));
        // 0.15 + 0.7 + 0.15 s matches the one-second flight above, so the star has faded out just
        // as it stops and is then removed. Changing one duration means changing the other.
        star->runAction(engine::Sequence::create(
            {engine::FadeTo::create(0.15f, kBurstOpacity), engine::DelayTime::create(0.7f),
             engine::FadeOut::create(0.15f), engine::RemoveSelf::create()}));
    }
}

// Cuts the height of the window into equal slots with one piece in each, so the pieces together
// stand where the line stood. In a window 900 high a slot is 30, and piece 2 starts between 57 and
// 63.
void StageLayer::showBestEffect(float x) {
    const float step = winSize.height / static_cast<float>(kBestPieceCount);
    for (int i = 0; i < kBestPieceCount; ++i) {
        RefPtr<engine::Sprite> piece = engine::Sprite::createWithSpriteFrameName(kBrokenPieceFrame);
        if (!piece) return;
        piece->setColor(bestColor);
        piece->setOpacity(kBurstOpacity);
        piece->setScale(0.5f + 0.1f * static_cast<float>(randomInt(0, 5)));
        piece->setRotation(static_cast<float>(randomInt(0, 180) - 90));
        const float px = x + static_cast<float>(randomInt(0, 20) - 10);
        const float py = static_cast<float>(i) * step +
                         static_cast<float>(randomInt(0, static_cast<int>(step * 0.2f))) -
                         step * 0.1f;
        piece->setPosition(px, py);
        addChild(piece.get(), kBestPieceTag, kBestPieceTag);

        // One random fall time per piece drives both its drop and its fade, so the pieces come
        // apart from each other while each stays in step with itself.
        const float seconds = 0.01f * static_cast<float>(randomInt(30, 50));
        const Vec2 drop(static_cast<float>(randomInt(0, 30)), -0.4f * winSize.height);
        piece->runAction(
            engine::JumpBy::create(seconds, drop, static_cast<float>(randomInt(0, 10)), 1));
        piece->runAction(engine::RepeatForever::create(
            engine::RotateBy::create(0.1f * static_cast<float>(randomInt(2, 5)), 360.f)));
        const float flip = 0.01f * static_cast<float>(randomInt(10, 30));
        piece->runAction(forever(
            {engine::ScaleTo::create(flip, 1.f, 0.f), engine::ScaleTo::create(flip, 1.f, 1.f)}));
        // The piece is gone after 0.8 of its fall: with a fall of 0.5 s it starts fading at 0.15 s
        // and is removed at 0.4 s. The spin and the flip repeat forever, so this removal is what
        // ends them.
        piece->runAction(engine::Sequence::create({engine::DelayTime::create(0.3f * seconds),
                                                   engine::FadeTo::create(0.5f * seconds, 0),
                                                   engine::RemoveSelf::create()}));
    }
}

// Poses are stored under the segment's index, so the rope must not gain or lose segments before
// playerReviveAnimation looks them up. They have to be read before rope.fall sets the rope and the
// head falling.
void StageLayer::playerDieAnimation() {
    for (size_t i = 0; i < rope.segments().size(); ++i) {
        engine::Sprite* segment = rope.segments()[i];
        RopeData pose;
        pose.position = segment->getPosition();
        pose.rotation = segment->getRotation();
        pose.scale = Vec2(segment->getScaleX(), segment->getScaleY());
        ropeDataMap.emplace(static_cast<int>(i), pose);
    }
    diePosition = player->getPosition();
    rope.fall(*player, winSize.height);
}

void StageLayer::runReturnMotion(engine::Node* node, const Vec2& position) {
    const float wait = 0.05f * static_cast<float>(randomInt(0, 10));
    const float height = winSize.height * (0.05f * static_cast<float>(randomInt(0, 10)) + 0.1f);
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(wait),
                                  engine::JumpTo::create(1.f - wait, position, height, 1)}));
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::FadeIn::create(0.6f - wait)}));
    // Stopping the actions stopped the rainbow too.
    if (isRainbow) node->runAction(createRainbowAnimation());
}

// Plays the death backwards: each node jumps from wherever it fell to its saved position. Rotation
// and scale are set at once, position only through the jump.
void StageLayer::playerReviveAnimation() {
    for (size_t i = 0; i < rope.segments().size(); ++i) {
        engine::Sprite* segment = rope.segments()[i];
        auto saved = ropeDataMap.find(static_cast<int>(i));
        if (saved == ropeDataMap.end()) {
            engine::log("StageLayer: no saved pose for rope %d, left where it is",
                        static_cast<int>(i));
            continue;
        }
        const RopeData& pose = saved->second;
        engine::log("%d rope : (%f,%f), %f, (%f,%f)", static_cast<int>(i), pose.position.x,
                    pose.position.y, pose.rotation, pose.scale.x, pose.scale.y);
        // The actions must stop before the pose is set, or one still running could overwrite it.
        segment->stopAllActions();
        segment->setRotation(pose.rotation);
        segment->setScale(pose.scale.x, pose.scale.y);
        runReturnMotion(segment, pose.position);
    }
    // emplace keeps an entry that already exists, so poses left here would be used again after a
    // later death.
    ropeDataMap.clear();

    engine::log("player (%f,%f)", diePosition.x, diePosition.y);
    player->stopAllActions();
    player->setScale(1.0f);
    runReturnMotion(player, diePosition);

    // Play resumes when the jumps land, which ties kRevivalSeconds to the one second in
    // runReturnMotion. The timer runs on the layer, so stopping the head's actions does not cancel
    // it.
    runAction(engine::Sequence::create({engine::DelayTime::create(kRevivalSeconds),
                                        engine::CallFunc::create([this] { timeRestart(); })}));
}

// A call while the player is already invincible starts no second timer and does not lengthen the
// first.
void StageLayer::startPlayerUndead() {
    if (isUndead) return;
    isUndead = true;
    runAction(engine::Sequence::create({engine::DelayTime::create(kUndeadSeconds),
                                        engine::CallFunc::create([this] { endPlayerUndead(); })}));
}

void StageLayer::endPlayerUndead() {
    if (!isUndead) return;
    isUndead = false;
    for (engine::Sprite* segment : rope.segments()) segment->setOpacity(255);
    blinkOpacity = 255;
    // Makes the step negative whichever way the blink was heading, so the next blink starts by
    // dimming from 255: both 30 and -30 become -30.
    blinkStep = -std::fabs(blinkStep);
    player->setOpacity(255);
}
