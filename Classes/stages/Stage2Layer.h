// Stage type 9: seven short bars, alternately hanging from the top and standing on the bottom,
// bob up and down for ever; every fifth bar floats in the middle. A bar half a screen behind
// the head moves ahead, closer to the one before as the score grows. Points for distance flown
// (opening rate 0.7). A death freezes the bars where they are; the revival lets them go on.
#pragma once

#include <vector>

#include "game/StageLayer.h"
#include "stages/DistanceScore.h"

class Stage2Layer : public StageLayer {
  public:
    static constexpr int kBarCount = 7;

    static engine::RefPtr<Stage2Layer> create(StageDelegate* stageDelegate);

    bool init(StageDelegate* stageDelegate) override;
    // Also pauses every bar's motion when the run ends.
    bool gameEnd(bool isFallen) override;

    // Even indices are top bars, odd ones bottom bars.
    const std::vector<engine::Sprite*>& getBars() const { return bars; }
    int getBarCount() const { return barCount; }

  protected:
    void initVariables() override;
    void updatePlayer() override;
    void timeRestart() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createBar();
    void updateBar();

    std::vector<engine::Sprite*> bars;
    float nextBarX = 0.f;
    int barCount = 0;
    DistanceScore scoreDistance{0.7f};

  private:
    // Height of bar `index` by its side and the number of bars placed before it.
    float drawBarY(size_t index, float barHeight) const;
    // The endless bob: top bars go down first, bottom bars up.
    void startBarMotion(engine::Sprite* bar, size_t index) const;
};
