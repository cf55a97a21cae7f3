/*
 * Steers the head by simulating its flight. Each target() call first observes the layer, working
 * out speeds by comparing hazards with those of the call before, and on every third call plan()
 * scores a row of heights with clearFrames(). That flies the head with the wantsFinger() rule and
 * tests it by hits() and onRoad(). Since speeds are differences between calls, target() has to be
 * called once per frame, and reset() when the layer changes. roomAroundHead() reuses the obstacles
 * and roads of the last observation.
 */
#include "driver/RopePlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "game/HeadMotion.h"
#include "game/StageLayer.h"

namespace {
constexpr int kCandidates = 29;
constexpr int kHorizonFrames = 90;
constexpr int kReplanFrames = 3;
constexpr float kEdgeMargin = 6.f;
constexpr float kSafetyMargin = 2.f;
// Stopping from speed v takes 5 v^2 points; this gain stays inside that for any gap.
constexpr float kGain = 0.05f;
constexpr float kTopSpeed = 4.f;
// Faster than any obstacle moves or turns: a sprite made over for the next wave jumped.
constexpr float kMaxTrackedSpeed = 8.f;
constexpr float kMaxTrackedTurn = 20.f;
// Sizes are computed floats, so the same obstacle is recognised within this tolerance and not by
// equality.
constexpr float kSameSize = 0.01f;
// Obstacles change course (bars bob, hunters lunge once): a motion is trusted this long.
constexpr float kPredictedFrames = 40.f;
constexpr float kDegreesToRadians = 3.14159265f / 180.f;
// Resolution of the opening measured around the head.
constexpr float kRoomStep = 0.5f;
}  // namespace

bool RopePlanner::wantsFinger(float headY, float speedY, float targetY) {
    // The wanted speed shrinks with the gap, so the head slows as it arrives: 40 points below the
    // target it is 2, and from 80 points on it is held at 4. The finger goes down whenever the
    // head rises more slowly than that.
    const float wanted = std::clamp((targetY - headY) * kGain, -kTopSpeed, kTopSpeed);
    return speedY < wanted;
}

float RopePlanner::target(const StageLayer& layer) {
    // Done even when no plan is due, because a skipped frame would make the measured speeds span
    // several frames.
    observe(layer);
    // The counter is set to 3 and lowered on each call, so plans fall on calls 1, 4, 7 and so on;
    // between them the old target stands.
    if (framesToReplan_ <= 0 || !hasTarget_) {
        plan(layer);
        framesToReplan_ = kReplanFrames;
    }
    --framesToReplan_;
    return target_;
}

// Dropping the seen obstacles prevents speeds from being measured across two layers. With
// hasTarget_ false, the next plan starts from the head's own height.
void RopePlanner::reset() {
    seen_.clear();
    lastSeen_.clear();
    obstacles_.clear();
    roads_.clear();
    hasTarget_ = false;
    framesToReplan_ = 0;
}

void RopePlanner::observe(const StageLayer& layer) {
    obstacles_.clear();
    roads_.clear();
    // Last frame's list becomes the one to compare with; describe() then fills seen_ afresh for
    // the next frame.
    seen_.swap(lastSeen_);
    seen_.clear();
    for (Seen& s : lastSeen_) s.matched = false;
    for (const Hazard& hazard : layer.hazards()) {
        if (hazard.kill == Hazard::Kill::OffRoad) {
            roads_.push_back(hazard.box);
        } else {
            obstacles_.push_back(describe(hazard));
        }
    }
}

RopePlanner::Obstacle RopePlanner::describe(const Hazard& hazard) {
    Obstacle o;
    o.position = hazard.position;
    o.rotation = hazard.rotation;
    o.minX = hazard.minX;
    o.maxX = hazard.maxX;
    o.minY = hazard.minY;
    o.maxY = hazard.maxY;
    // The distance to the farthest corner, which no rotation can exceed: a box from -30 to 30 by
    // -40 to 40 reaches 50.
    o.reachX = std::sqrt(std::max(o.minX * o.minX, o.maxX * o.maxX) +
                         std::max(o.minY * o.minY, o.maxY * o.maxY));
    // The motion is the one seen, not the one the mechanic states: most motions are actions it
    // cannot state.
    o.velocity = engine::Vec2();
    o.turn = 0.f;
    o.ballRadius = hazard.isRound ? hazard.radius : 0.f;
    const float width = o.maxX - o.minX, height = o.maxY - o.minY;
    Seen* before = nullptr;
    float nearest = 0.f;
    for (Seen& s : lastSeen_) {
        // An old entry is used once at most, so two equal obstacles side by side cannot both take
        // their motion from the same one.
        if (s.matched || std::abs(s.width - width) > kSameSize ||
            std::abs(s.height - height) > kSameSize)
            continue;
        const float dx = std::abs(o.position.x - s.position.x),
                    dy = std::abs(o.position.y - s.position.y);
        if (dx > kMaxTrackedSpeed || dy > kMaxTrackedSpeed) continue;
        // Among entries of the same size the nearest wins. If none is close enough, the obstacle
        // is new and counts as standing still for this frame.
        if (!before || dx + dy < nearest) {
            before = &s;
            nearest = dx + dy;
        }
    }
    if (before) {
        before->matched = true;
        o.velocity =
            engine::Vec2(o.position.x - before->position.x, o.position.y - before->position.y);
        // The shorter way round is taken: from 350 to 10 degrees the difference is -340, which
        // becomes 20. A larger jump than the limit leaves the turn at 0.
        float turned = o.rotation - before->rotation;
        while (turned > 180.f) turned -= 360.f;
        while (turned < -180.f) turned += 360.f;
        if (std::abs(turned) <= kMaxTrackedTurn) o.turn = turned;
    }
    seen_.push_back(Seen{o.position, o.rotation, width, height, false});
    return o;
}

bool RopePlanner::hits(const Obstacle& o, const engine::Vec2& head, float radius, float frames,
                       float margin) {
    const float moving = std::min(frames, kPredictedFrames);
    const float dx = head.x - (o.position.x + o.velocity.x * moving);
    // A cheap rejection before the trigonometry: too far away sideways, whatever the angle.
    if (std::abs(dx) > o.reachX + radius) return false;
    const float dy = head.y - (o.position.y + o.velocity.y * moving);
    if (o.ballRadius > 0.f) {
        const float reach = o.ballRadius + margin;
        // A ball is compared with the head's centre, so the head's radius plays no part and the
        // margin is added here. For rectangles the caller has already put any margin into
        // `radius`.
        return dx * dx + dy * dy <= reach * reach;
    }
    const float angle = (o.rotation + o.turn * frames) * kDegreesToRadians;
    const float c = std::cos(angle), s = std::sin(angle);
    // Back into the rectangle's own axes (it is turned clockwise).
    const float u = dx * c - dy * s;
    const float v = dx * s + dy * c;
    // The distance to the nearest point of the rectangle along each axis; both are 0 inside it,
    // which counts as a hit.
    const float du = u - std::clamp(u, o.minX, o.maxX);
    const float dv = v - std::clamp(v, o.minY, o.maxY);
    return du * du + dv * dv < radius * radius;
}

void RopePlanner::plan(const StageLayer& layer) {
    const engine::Sprite* head = layer.getPlayer();
    const float height = engine::Director::getInstance().getVisibleSize().height;
    const float radius = head->getBoundingBox().size.width / 2.f + kSafetyMargin;
    // Measuring from the previous target, not from the head, keeps the choice steady while the
    // head is still on its way.
    const float from = hasTarget_ ? target_ : head->getPositionY();
    float bestTarget = from;
    // Below any real score, so the first candidate is always taken and bestShift gets a true
    // value.
    int bestClear = -1;
    float bestShift = 0.f;
    for (int i = 0; i < kCandidates; ++i) {
        // Spread evenly from 18 to height - 18: with a height of 316 they are 18, 28, 38 and so on
        // up to 298.
        const float candidate = kEdgeMargin * 3.f + (height - kEdgeMargin * 6.f) *
                                                        static_cast<float>(i) / (kCandidates - 1);
        const int clear = clearFrames(layer, candidate, height, radius);
        const float shift = std::abs(candidate - from);
        // Equal scores are common, as several heights may last the whole horizon; the one nearest
        // the previous target then wins.
        if (clear > bestClear || (clear == bestClear && shift < bestShift)) {
            bestClear = clear;
            bestTarget = candidate;
            bestShift = shift;
        }
    }
    target_ = bestTarget;
    hasTarget_ = true;
}

int RopePlanner::clearFrames(const StageLayer& layer, float candidate, float height,
                             float radius) const {
    HeadMotion head{layer.getPlayer()->getPosition(), layer.getSpeedY()};
    // A reference, so it follows the simulated head as step() moves it.
    const engine::Vec2& at = head.position;
    for (int frame = 1; frame <= kHorizonFrames; ++frame) {
        step(head, wantsFinger(at.y, head.speedY, candidate));
        // The result counts the frames survived, so failing in the first one gives 0.
        if (at.y < kEdgeMargin || at.y > height - kEdgeMargin) return frame - 1;
        const float t = static_cast<float>(frame);
        for (const Obstacle& o : obstacles_) {
            if (hits(o, at, radius, t, kSafetyMargin)) return frame - 1;
        }
        // The road rule applies only when the layer has road tiles. The centre has to stay half a
        // radius inside the tile's lower and upper edges.
        if (!roads_.empty() && !onRoad(at, radius * 0.5f)) return frame - 1;
    }
    return kHorizonFrames;
}

bool RopePlanner::onRoad(const engine::Vec2& at, float inset) const {
    float farthest = 0.f;
    for (const engine::Rect& tile : roads_) {
        // Gathered before the column test, so tiles elsewhere count too. A gap between tiles is
        // therefore off the road, while a point beyond them all is accepted.
        farthest = std::max(farthest, tile.getMaxX());
        if (at.x < tile.getMinX() || at.x > tile.getMaxX()) continue;
        if (at.y >= tile.getMinY() + inset && at.y <= tile.getMaxY() - inset) return true;
    }
    // Past the last tile laid, the road is still to come.
    return at.x > farthest;
}

bool RopePlanner::isFree(const engine::Vec2& at, float radius) const {
    for (const Obstacle& o : obstacles_) {
        // Zero frames and zero margin test the obstacles where they are now, not where they are
        // predicted to be.
        if (hits(o, at, radius, 0.f, 0.f)) return false;
    }
    return roads_.empty() || onRoad(at, 0.f);
}

float RopePlanner::roomAroundHead(const StageLayer& layer) const {
    const engine::Sprite* head = layer.getPlayer();
    const float height = engine::Director::getInstance().getVisibleSize().height;
    const float radius = head->getBoundingBox().size.width / 2.f;
    const engine::Vec2 at = head->getPosition();
    // Nothing stands in the column when the whole height is free.
    bool blocked = false;
    for (float y = 0.f; y <= height && !blocked; y += kRoomStep)
        blocked = !isFree(engine::Vec2(at.x, y), radius);
    // A head that is not free has no opening to measure from, so it gets the same negative answer
    // as an empty column.
    if (!blocked || !isFree(at, radius)) return -1.f;
    float low = at.y, high = at.y;
    // Walks in half-point steps until the next one is blocked or leaves the screen. What is
    // measured is the centre's room to move: free from 100 to 140 gives 40, whatever the head's
    // size.
    while (low - kRoomStep >= 0.f && isFree(engine::Vec2(at.x, low - kRoomStep), radius))
        low -= kRoomStep;
    while (high + kRoomStep <= height && isFree(engine::Vec2(at.x, high + kRoomStep), radius))
        high += kRoomStep;
    return high - low;
}
