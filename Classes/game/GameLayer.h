// The play field under the game scene: the background in the skin's colours and the stage
// mechanic layer of the record's type. It passes the game scene's commands and touches down to
// the mechanic, answers the mechanic's questions as its StageDelegate (forwarding to the game
// scene, or answering 0 without one), and during play watches the pause-in-background flag
// every frame, pausing the run (its parent, as a RunPauseDelegate) while the flag is set.
//
// A record whose type has no mechanic builds no mechanic layer: the layer still works, and
// every command and touch is then ignored.
#pragma once

#include "engine/Layer.h"
#include "game/GameLayerDelegate.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"

class GameLayer : public engine::Layer, public StageDelegate {
  public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kStageTag = 2;
    // The road mechanic draws on a background of the skin's main colour.
    static constexpr int kRoadStageType = 4;

    // The colour the field is painted in for a skin (a negative id counts as skin 0) and a
    // mechanic type; for the rainbow skin on the road, the white it starts from.
    static engine::Color3B fieldColor(int skinId, int stageType);

    static engine::RefPtr<GameLayer> create(GameLayerDelegate* gameLayerDelegate);
    virtual bool init(GameLayerDelegate* gameLayerDelegate);

    // Run control, on the game scene's behalf.
    void startGame();
    void clearGame();
    void restartGame();
    // Resumes the layer after a pause. A followed finger that left the screen while the engine
    // was paused (lifted behind the pause layer, cancelled by the background) ends the climb now.
    void resumeGame();

    // Forwarded to the mechanic unless the engine is paused. An end that comes while paused is
    // held back for resumeGame.
    void touchBegan(const engine::Vec2& location);
    void touchMoved(const engine::Vec2& location);
    void touchEnded(const engine::Vec2& location);

    void showGoalLine();
    void hideGoalLine();
    void showBestLine();
    void hideBestLine();

    // The mechanic layer, or null when the record's type has none.
    StageLayer* getStage() const;
    engine::LayerColor* getBackground() const;

    // StageDelegate. endGame is also run control: the update stops and the scene hears of the
    // death.
    void endGame(bool revivable) override;
    int getScore() override;
    void updateScore() override;
    int getStageScore() override;
    int getStageBalanceVar() override;
    int getSkinColorId() override;
    int getBestScore() override;

    void update(float dt) override;

  private:
    // The plain engine initialiser would skip the game layer's own building.
    using engine::Layer::init;

    void setBG();
    int stageType() const;

    GameLayerDelegate* delegate = nullptr;
    bool endHeldBack = false;
    engine::Vec2 heldBackEndLocation;
    engine::Size winSize;
    engine::Vec2 centerPosition;
};
