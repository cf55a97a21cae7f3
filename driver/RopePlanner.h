// Chooses the height the head should fly towards, from what the stage layer shows: every few
// frames it tries a row of target heights, flies each one ahead in thought (the head's own motion
// under the steering rule) against the obstacles where they will be (moved and turned at the
// rates they were last seen moving and turning), and keeps the height whose flight stays clear
// longest. Obstacles are the layer's hazards (StageLayer::hazards): their bodies, as turned
// rectangles that the head's circle must not reach, widened by a safety margin; a round one (a
// ball) by its disc alone, which the head's centre must not reach. A road is the opposite: the
// head must stay on one of its tiles. It is careful, not perfect: most runs last, some still end.
#pragma once

#include <vector>

#include "engine/Types.h"
#include "game/Hazard.h"

class StageLayer;

class RopePlanner {
  public:
    // Whether the finger should be down this frame to bring the head to `targetY` and let it
    // stop there.
    static bool wantsFinger(float headY, float speedY, float targetY);

    // Looks at the layer (once per frame, before the frame steps) and answers the target height.
    float target(const StageLayer& layer);
    // The height of the free opening around the head's centre at its own column, in points, as
    // last observed; negative when nothing stands in that column, and when the head is not free
    // itself (it already touches an obstacle or left the road: no passage to measure there).
    float roomAroundHead(const StageLayer& layer) const;
    // Forgets what was seen (a new layer, or the same one after a revival).
    void reset();

  private:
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
        float reachX;      // how far from its position it can reach, turned any way
        float ballRadius;  // > 0: a ball that kills the head's centre within this distance
    };

    void observe(const StageLayer& layer);
    Obstacle describe(const Hazard& hazard);
    static bool hits(const Obstacle& o, const engine::Vec2& head, float radius, float frames,
                     float margin);
    void plan(const StageLayer& layer);
    int clearFrames(const StageLayer& layer, float candidate, float height, float radius) const;
    bool onRoad(const engine::Vec2& at, float inset) const;
    bool isFree(const engine::Vec2& at, float radius) const;

    std::vector<Seen> seen_;
    std::vector<Seen> lastSeen_;
    std::vector<Obstacle> obstacles_;
    std::vector<engine::Rect> roads_;
    float target_ = 0.f;
    bool hasTarget_ = false;
    int framesToReplan_ = 0;
};
