// Stage type 1: pairs of bars, one hanging from above and one standing below, with an opening
// the head must fly through. Three pairs are reused: a pair half a screen behind the head moves
// ahead with a new opening. The opening narrows as pairs are placed (how far depends on the
// stage's balance value: 1 starts at 130 points, 2 at 100, others stay at 55) and wanders more as
// the score grows. Each pair is worth one point, given when the head passes the upper bar's
// centre. The goal and best lines are not drawn: the pair that reaches the target is drawn in
// the goal colour and the pair that ties the best in grey, under the lines' markers.
#pragma once

#include <vector>

#include "game/StageLayer.h"

class Stage1Layer : public StageLayer {
  public:
    static constexpr int kBarCount = 6;

    static engine::RefPtr<Stage1Layer> create(StageDelegate* stageDelegate);

    bool init(StageDelegate* stageDelegate) override;
    // Starts the run and greys the first pair whose number equals a best score of 1 to 3.
    void gameStart() override;

    // Index 2k is the upper bar and 2k + 1 the lower bar of pair k.
    const std::vector<engine::Sprite*>& getBars() const { return bars; }
    float getBarGap() const { return barGap; }
    int getBarCount() const { return barCount; }

  protected:
    void initVariables() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createBar();
    void updateBar();

    std::vector<engine::Sprite*> bars;
    float barSpace = 0.f;
    float barGap = 0.f;
    float nextBarX = 0.f;
    int barTurn = 0;
    int barCount = 0;
    bool isPassing = false;

  private:
    // Places bar `index` at height factor `heightFactor` of the window (an upper bar), or under
    // its upper bar with the opening between them (a lower bar).
    void placeBar(size_t index, float heightFactor);
    void narrowGap(int balance);
    int drawHeightStep(int score) const;
    int balanceValue() const;
};
