// Points for distance flown, for the mechanics that do not score per obstacle. Progress grows by
// the head's forward step (2 points a frame) once the run has its first point, and by the
// mechanic's slower opening rate before it; every 0.75 window widths of progress earns a point.
// The shown goal line, or else the shown best line, stands where the head will be when the next
// point comes.
#pragma once

#include "game/StageDelegate.h"
#include "game/StageLayer.h"

class DistanceScore {
  public:
    explicit DistanceScore(float openingRate) : openingRate(openingRate) {}

    void reset() { scoreDistance = 0.f; }
    float getScoreDistance() const { return scoreDistance; }
    float getOpeningRate() const { return openingRate; }

    // One frame at `score` (read by the caller before its obstacles moved): awards a point
    // through `stageDelegate` (skipped when null) and moves the lines of `layer`. Nothing once
    // the run of `layer` has ended, also when it ended earlier in the same frame.
    void advance(int score, StageLayer& layer, StageDelegate* stageDelegate, float windowWidth);

  private:
    float openingRate;
    float scoreDistance = 0.f;
};
