// A steering bot for stage layers: before each frame it puts a finger down or lifts it so that
// the head's vertical speed follows the speed that brings it to a target height and lets it
// stop there (the head gains or loses 0.1 point per frame per frame).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "game/StageLayer.h"
#include "stages/EnemyStage9.h"
#include "stages/Stage1Layer.h"
#include "stages/Stage8Layer.h"

namespace testsupport {

class SteeringBot {
  public:
    // Decides this frame's finger for flying towards `targetY`.
    void steer(StageLayer& layer, float targetY) {
        const float gap = targetY - layer.getPlayer()->getPositionY();
        const float wanted = std::clamp(gap * kGain, -kTopSpeed, kTopSpeed);
        const bool down = layer.getSpeedY() < wanted;
        if (down != fingerDown_) {
            fingerDown_ = down;
            if (down) {
                layer.touchBegan(engine::Vec2());
            } else {
                layer.touchEnded(engine::Vec2());
            }
        }
    }

    // The middle of the opening of the first pair of bars that the head has not yet left.
    static float stage1Target(const Stage1Layer& layer) {
        const engine::Sprite* head = layer.getPlayer();
        const float headLeft = head->getBoundingBox().getMinX();
        const std::vector<engine::Sprite*>& bars = layer.getBars();
        const engine::Sprite* upper = nullptr;
        const engine::Sprite* lower = nullptr;
        for (size_t i = 0; i + 1 < bars.size(); i += 2) {
            if (bars[i]->getBoundingBox().getMaxX() < headLeft) continue;
            if (!upper || bars[i]->getPositionX() < upper->getPositionX()) {
                upper = bars[i];
                lower = bars[i + 1];
            }
        }
        if (!upper) return head->getPositionY();
        return 0.5f * (upper->getBoundingBox().getMinY() + lower->getBoundingBox().getMaxY());
    }

    void steerStage1(Stage1Layer& layer) { steer(layer, stage1Target(layer)); }

    bool isFingerDown() const { return fingerDown_; }
    // Forgets the finger (the layer was rebuilt, or the finger was lifted elsewhere).
    void release() { fingerDown_ = false; }

    // Whether the finger should be down this frame to fly towards `targetY`.
    static bool wantsFinger(float headY, float speedY, float targetY) {
        const float wanted = std::clamp((targetY - headY) * kGain, -kTopSpeed, kTopSpeed);
        return speedY < wanted;
    }

  private:
    // Stopping from speed v takes 5 v^2 points; this gain stays inside that for any gap.
    static constexpr float kGain = 0.05f;
    static constexpr float kTopSpeed = 4.f;
    bool fingerDown_ = false;
};

// A pilot for any mechanic: every few frames it tries a row of target heights, flies each one
// ahead in thought (the head's own motion under the steering bot's rule) against the obstacles
// where they will be (moved and turned on at the rates they were last seen moving and turning),
// and keeps the height whose flight stays clear longest. Obstacles are the layer's children
// tagged 101, as rotated rectangles that the head's circle must not reach, widened by a safety
// margin; of the pillars of stage type 5 only the points of their faces count. The road of stage
// type 4 is the opposite: the head must stay on one of its tiles. The pilot is careful, not
// perfect: runs last, and some still end.
class AvoidingPilot {
  public:
    // The target height for this frame.
    float target(const StageLayer& layer) {
        observe(layer);
        if (framesToReplan_ <= 0 || !hasTarget_) {
            plan(layer);
            framesToReplan_ = kReplanFrames;
        }
        --framesToReplan_;
        return target_;
    }

    // Forgets what was seen (a new layer, or the same one after a revival).
    void reset() {
        seen_.clear();
        lastSeen_.clear();
        hasTarget_ = false;
        framesToReplan_ = 0;
    }

  private:
    static constexpr int kObstacleTag = 101;
    static constexpr int kRoadTag = 1;
    static constexpr int kCandidates = 29;
    static constexpr int kHorizonFrames = 90;
    static constexpr int kReplanFrames = 3;
    static constexpr float kForwardStep = 2.f;
    static constexpr float kAcceleration = 0.1f;
    static constexpr float kEdgeMargin = 6.f;
    static constexpr float kSafetyMargin = 2.f;
    // Faster than any obstacle moves or turns: a sprite made over for the next wave jumped.
    static constexpr float kMaxTrackedSpeed = 8.f;
    static constexpr float kMaxTrackedTurn = 20.f;
    static constexpr float kSameSize = 0.01f;
    // Obstacles change course (bars bob, hunters lunge once): a motion is trusted this long.
    static constexpr float kPredictedFrames = 40.f;
    // Stage type 3: a ball kills within this share of its diameter.
    static constexpr float kBallHitRatio = 0.485f;
    static constexpr float kDegreesToRadians = 3.14159265f / 180.f;

    // An obstacle as it was last frame. Obstacles are told apart by their shape and where they
    // are, never by their address, so that a run plays the same in every build.
    struct Seen {
        engine::Vec2 position;
        float rotation;
        float width, height;
        bool matched;
    };
    // A rectangle turned `rotation` degrees clockwise about `position`, spanning [minX, maxX] x
    // [minY, maxY] around it before the turn, moving and turning per frame.
    struct Obstacle {
        engine::Vec2 position;
        float rotation;
        float minX, maxX, minY, maxY;
        engine::Vec2 velocity;
        float turn;
        float reachX;      // how far from its position it can reach along x, turned any way
        float ballRadius;  // > 0: a ball that kills the head's centre within this distance
    };

    static bool isFacePillar(const engine::Node* node);

    void observe(const StageLayer& layer) {
        obstacles_.clear();
        roads_.clear();
        seen_.swap(lastSeen_);
        seen_.clear();
        for (Seen& s : lastSeen_) s.matched = false;
        const bool balls = dynamic_cast<const Stage8Layer*>(&layer) != nullptr;
        for (const engine::RefPtr<engine::Node>& child : layer.getChildren()) {
            const engine::Node* node = child.get();
            if (node->getTag() == kRoadTag && node != layer.getPlayer()) {
                roads_.push_back(node->getBoundingBox());
                continue;
            }
            if (node->getTag() != kObstacleTag || isFacePillar(node)) continue;
            obstacles_.push_back(describe(node));
            if (balls)
                obstacles_.back().ballRadius = kBallHitRatio * node->getBoundingBox().size.width;
        }
    }

    Obstacle describe(const engine::Node* node) {
        Obstacle o;
        o.position = node->getPosition();
        o.rotation = node->getRotation();
        const engine::Size& size = node->getContentSize();
        const engine::Vec2 anchor = node->getAnchorPointInPoints();
        const float x0 = -anchor.x * node->getScaleX(),
                    x1 = (size.width - anchor.x) * node->getScaleX();
        const float y0 = -anchor.y * node->getScaleY(),
                    y1 = (size.height - anchor.y) * node->getScaleY();
        o.minX = std::min(x0, x1);
        o.maxX = std::max(x0, x1);
        o.minY = std::min(y0, y1);
        o.maxY = std::max(y0, y1);
        o.reachX = std::sqrt(std::max(o.minX * o.minX, o.maxX * o.maxX) +
                             std::max(o.minY * o.minY, o.maxY * o.maxY));
        o.velocity = engine::Vec2();
        o.turn = 0.f;
        o.ballRadius = 0.f;
        const float width = o.maxX - o.minX, height = o.maxY - o.minY;
        Seen* before = nullptr;
        float nearest = 0.f;
        for (Seen& s : lastSeen_) {
            if (s.matched || std::abs(s.width - width) > kSameSize ||
                std::abs(s.height - height) > kSameSize)
                continue;
            const float dx = std::abs(o.position.x - s.position.x),
                        dy = std::abs(o.position.y - s.position.y);
            if (dx > kMaxTrackedSpeed || dy > kMaxTrackedSpeed) continue;
            if (!before || dx + dy < nearest) {
                before = &s;
                nearest = dx + dy;
            }
        }
        if (before) {
            before->matched = true;
            o.velocity =
                engine::Vec2(o.position.x - before->position.x, o.position.y - before->position.y);
            float turned = o.rotation - before->rotation;
            while (turned > 180.f) turned -= 360.f;
            while (turned < -180.f) turned += 360.f;
            if (std::abs(turned) <= kMaxTrackedTurn) o.turn = turned;
        }
        seen_.push_back(Seen{o.position, o.rotation, width, height, false});
        return o;
    }

    // The head's circle reaches into the obstacle as it will be `frames` from now.
    static bool hits(const Obstacle& o, const engine::Vec2& head, float radius, float frames) {
        const float moving = std::min(frames, kPredictedFrames);
        const float dx = head.x - (o.position.x + o.velocity.x * moving);
        if (std::abs(dx) > o.reachX + radius) return false;
        const float dy = head.y - (o.position.y + o.velocity.y * moving);
        if (o.ballRadius > 0.f) {
            const float reach = o.ballRadius + kSafetyMargin;
            return dx * dx + dy * dy <= reach * reach;
        }
        const float angle = (o.rotation + o.turn * frames) * kDegreesToRadians;
        const float c = std::cos(angle), s = std::sin(angle);
        // Back into the rectangle's own axes (it is turned clockwise).
        const float u = dx * c - dy * s;
        const float v = dx * s + dy * c;
        const float nearU = std::clamp(u, o.minX, o.maxX);
        const float nearV = std::clamp(v, o.minY, o.maxY);
        const float du = u - nearU, dv = v - nearV;
        return du * du + dv * dv < radius * radius;
    }

    void plan(const StageLayer& layer) {
        const engine::Sprite* head = layer.getPlayer();
        const float height = engine::Director::getInstance().getVisibleSize().height;
        const float radius = head->getBoundingBox().size.width / 2.f + kSafetyMargin;
        const float from = hasTarget_ ? target_ : head->getPositionY();
        float bestTarget = from;
        int bestClear = -1;
        float bestShift = 0.f;
        for (int i = 0; i < kCandidates; ++i) {
            const float candidate = kEdgeMargin * 3.f + (height - kEdgeMargin * 6.f) *
                                                            static_cast<float>(i) /
                                                            (kCandidates - 1);
            const int clear = clearFrames(layer, candidate, height, radius);
            const float shift = std::abs(candidate - from);
            if (clear > bestClear || (clear == bestClear && shift < bestShift)) {
                bestClear = clear;
                bestTarget = candidate;
                bestShift = shift;
            }
        }
        target_ = bestTarget;
        hasTarget_ = true;
    }

    // Frames that a flight towards `candidate` stays clear of everything.
    int clearFrames(const StageLayer& layer, float candidate, float height, float radius) const {
        engine::Vec2 at = layer.getPlayer()->getPosition();
        float speed = layer.getSpeedY();
        for (int frame = 1; frame <= kHorizonFrames; ++frame) {
            speed +=
                SteeringBot::wantsFinger(at.y, speed, candidate) ? kAcceleration : -kAcceleration;
            at.y += speed;
            at.x += kForwardStep;
            if (at.y < kEdgeMargin || at.y > height - kEdgeMargin) return frame - 1;
            const float t = static_cast<float>(frame);
            for (const Obstacle& o : obstacles_) {
                if (hits(o, at, radius, t)) return frame - 1;
            }
            if (!roads_.empty() && !onRoad(at, radius)) return frame - 1;
        }
        return kHorizonFrames;
    }

    // On a tile (with some of the head's size to spare), or past the last tile laid.
    bool onRoad(const engine::Vec2& at, float radius) const {
        float farthest = 0.f;
        for (const engine::Rect& tile : roads_) {
            farthest = std::max(farthest, tile.getMaxX());
            if (at.x < tile.getMinX() || at.x > tile.getMaxX()) continue;
            if (at.y >= tile.getMinY() + radius * 0.5f && at.y <= tile.getMaxY() - radius * 0.5f)
                return true;
        }
        return at.x > farthest;
    }

    std::vector<Seen> seen_;
    std::vector<Seen> lastSeen_;
    std::vector<Obstacle> obstacles_;
    std::vector<engine::Rect> roads_;
    float target_ = 0.f;
    bool hasTarget_ = false;
    int framesToReplan_ = 0;
};

inline bool AvoidingPilot::isFacePillar(const engine::Node* node) {
    return dynamic_cast<const EnemyStage9*>(node) != nullptr;
}

}  // namespace testsupport
