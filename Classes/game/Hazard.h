// What can kill the head on a stage, as the mechanic that owns it states it (StageLayer::hazards):
// one record a shape, in the stage layer's coordinates. Every record carries the body as drawn (a
// turned rectangle) and the rule by which it kills, which may be narrower than the body (a hunter
// kills within a disc about its pivot). The screen's top and bottom edges kill on every stage and
// are not listed.
//
// Readers: the autopilot's planner (which flies clear of the bodies), the tests that hold each
// mechanic's collisions to its records, and anything that wants to draw or count what kills.
#pragma once

#include <vector>

#include "engine/Types.h"

namespace engine {
class Node;
}

struct Hazard {
    enum class Kill {
        // The head's bounding box overlaps `box` (touching edges count).
        BoxOverlap,
        // The head's circle (half the head's width across) reaches strictly into the turned body.
        CircleInBody,
        // The head's centre comes within `radius` of `position` (onto the circle too when
        // `edgeKills`).
        CentreInDisc,
        // A tile of a road the head must keep to: it dies when its box overlaps no armed tile.
        OffRoad,
    };

    Kill kill = Kill::BoxOverlap;
    // The body: a rectangle turned `rotation` degrees clockwise about `position`, spanning
    // [minX, maxX] x [minY, maxY] around it before the turn.
    engine::Vec2 position;
    float rotation = 0.f;
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
    // The body's bounding box.
    engine::Rect box;
    // CentreInDisc only.
    float radius = 0.f;
    bool edgeKills = false;
    // The body is a ball and the disc all there is of it: the head may pass as near as the disc
    // allows.
    bool isRound = false;
    // False while the mechanic does not test it yet (it lies too far ahead, or the run has
    // ended); it comes into play as the screen moves on.
    bool armed = true;
    // How the mechanic itself moves it each frame (points, degrees clockwise), when it knows:
    // false for one an action moves.
    bool motionKnown = true;
    engine::Vec2 velocity;
    float turn = 0.f;
};

// The head as the hazards meet it.
struct HeadShape {
    engine::Vec2 centre;
    float radius = 0.f;
    engine::Rect box;
};

// `node`'s drawn rectangle (its position, turn, content size, scale and anchor) as a hazard that
// kills by `kill`, standing still.
Hazard hazardOfNode(const engine::Node& node, Hazard::Kill kill);

// Whether `head` dies on `hazards` as they stand (armed ones only), with every reach widened by
// `margin` points (narrowed when negative): a road's tiles shrink by it.
bool killsHead(const std::vector<Hazard>& hazards, const HeadShape& head, float margin = 0.f);
