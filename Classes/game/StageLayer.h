// The base of every stage mechanic: the head and the rope it leaves behind, the one-touch climb,
// the sideways scrolling, death by leaving the screen, the goal and best lines, the death and
// revival animations and the invincibility after a revival.
//
// Motion is counted per frame (the frame time is ignored): the head moves by HeadMotion (2 points
// right each frame, its vertical speed up by 0.1 while a finger is down and down by 0.1
// otherwise, without limit), and one rope segment is laid each frame. The layer scrolls so that
// the head never passes Rope::kHeadLineRatio of the window width. The rope holds about
// Rope::removeDistance(width, ropeRemoveMargin) / 2 segments: some 70 in portrait.
//
// A mechanic derives from this class, has a static create(StageDelegate*) that answers
// engine::makeRef<ItsClass>(delegate), and overrides:
//   - init(StageDelegate*): calls this one first and stops with false when it fails;
//   - initVariables(): calls this one first, then sets its own fields;
//   - updateObstacles(): its per-frame obstacle work (bars, road, enemies, scoring). The shared
//     frame is fixed here: nothing while the run has ended or the game scene reports a pause,
//     otherwise updatePlayer(), updateRope(), updateObstacles(), in that order; when the head
//     leaves the screen in updatePlayer, the frame ends there;
//   - collectHazards(out): what of its own can kill the head (see hazards());
//   - optionally gameStart, gameEnd (test its answer: false means the death was refused),
//     updatePlayer (call this one first) and timeRestart (call this one first).
// Obstacles end the run through the virtual gameEnd(false).
//
// The layer reports only to its StageDelegate (the game layer), which may be null. It asks its
// grandparent, when that is a RunPauseDelegate (the game scene), whether the run is paused
// (runpause::isRunPaused).
#pragma once

#include <map>
#include <vector>

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "game/Hazard.h"
#include "game/RingQueue.h"
#include "game/Rope.h"
#include "game/RopeData.h"
#include "game/RunPauseDelegate.h"
#include "game/StageDelegate.h"

class StageLayer : public engine::Layer {
  public:
    // Tags (equal to the z-orders) of the layer's own children.
    static constexpr int kHeadTag = 51;
    static constexpr int kPlayRopeTag = 51;
    static constexpr int kStartRopeTag = 52;
    static constexpr int kGoalLineTag = 13;
    static constexpr int kGoalStarTag = 202;
    static constexpr int kGoalBurstTag = 201;
    static constexpr int kBestLineTag = 11;
    static constexpr int kBestMarkerTag = 200;
    static constexpr int kBestPieceTag = 12;
    // Every mechanic's obstacles (bars, blocks, enemies) carry this tag and z-order; what kills the
    // head, and how, each mechanic states through hazards().
    static constexpr int kObstacleTag = 101;

    // A bare stage with no obstacles.
    static engine::RefPtr<StageLayer> create(StageDelegate* stageDelegate);

    // Builds the layer: window size, delegate, initVariables, head and starting rope, goal and
    // best lines. False when the engine layer cannot be built or a sprite frame it needs is
    // missing (logged).
    virtual bool init(StageDelegate* stageDelegate);

    // Run control, called by the game layer.
    virtual void gameStart();
    // Ends the run by death and tells the delegate (revivable = !isFallen). Answers false and
    // does nothing when the run has already ended or the player is invincible.
    virtual bool gameEnd(bool isFallen);
    virtual void gameClear();
    // Brings the player back after a death; ignored (logged) unless the player is dead and not
    // yet revived.
    virtual void gameRestart();

    // The followed touch: a finger down makes the head climb.
    virtual void touchBegan(const engine::Vec2& location);
    virtual void touchMoved(const engine::Vec2& location);
    virtual void touchEnded(const engine::Vec2& location);

    // Shared frame order; see the header comment.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // Goal and best lines, shown and hidden on the game scene's behalf. Showing shows the line
    // (when lines are drawn) and its marker; hiding the goal line bursts stars from the head and
    // makes the player invincible for the rest of the run; hiding the best line shatters it.
    void showGoalLine();
    void hideGoalLine();
    void showBestLine();
    void hideBestLine();
    // Move a shown line and its marker to x (layer coordinates).
    void updateGoalLine(float x);
    void updateBestLine(float x);

    // A rainbow colour animation that no sprite is running: one that came free, or a new one.
    // Every sprite that runs one needs its own.
    static engine::RefPtr<engine::Action> createRainbowAnimation();
    // Free animations kept for taking up again, at most.
    static constexpr size_t kMaxKeptRainbowAnimations = 512;

    // The shapes that can kill the head as the layer stands (see game/Hazard.h), in the order the
    // mechanic keeps them: filled afresh on each call, in a list the layer keeps and reuses.
    const std::vector<Hazard>& hazards() const;

    // Read-only views, for the game layer and for tests.
    engine::Sprite* getPlayer() const { return player; }
    const RingQueue<engine::Sprite*>& getRopes() const { return rope.segments(); }
    float getSpeedY() const { return speedY; }
    bool getIsGameEnd() const { return isGameEnd; }
    bool getIsTouching() const { return isTouching; }
    bool getIsUndead() const { return isUndead; }
    int getBlinkOpacity() const { return blinkOpacity; }
    bool getIsShowGoalLine() const { return isShowGoalLine; }
    bool getIsShowBestLine() const { return isShowBestLine; }
    bool getIsLineVisible() const { return isLineVisible; }
    const engine::Color3B& getRopeColor() const { return ropeColor; }
    const engine::Color3B& getBackColor() const { return backColor; }
    const engine::Color3B& getMarkColor() const { return markColor; }
    const engine::Color3B& getBestColor() const { return bestColor; }
    bool getIsRainbow() const { return isRainbow; }

  protected:
    virtual void initVariables();
    // Moves the head one frame, lays its segment, ends the run when it leaves the screen,
    // scrolls and blinks.
    virtual void updatePlayer();
    // Resumes play after the revival animation: invincible for 2.5 s.
    virtual void timeRestart();
    // A mechanic's obstacle work, after updatePlayer and updateRope. Nothing here.
    virtual void updateObstacles();
    // Adds the mechanic's hazards to `out` (empty on entry). Nothing here: a bare stage has only
    // its edges.
    virtual void collectHazards(std::vector<Hazard>& out) const;

    void createPlayer();
    // Drops the segments that are more than Rope::removeDistance(width, ropeRemoveMargin) behind
    // the head, oldest first (one per frame in steady play), and keeps the segments blinking
    // with the head. Nothing is dropped once the run has ended.
    void updateRope();

    void createGoalLine();
    void createBestLine();
    void showGoalEffect();
    void showBestEffect(float x);
    void playerDieAnimation();
    void playerReviveAnimation();
    void startPlayerUndead();
    void endPlayerUndead();

    // Helpers for the mechanics.
    // The run's score, 0 without a delegate.
    int currentScore() const;
    // One point, through the delegate.
    void awardPoint();
    // Colours an obstacle like the rope and, for the rainbow skin, gives it its own animation.
    void paintWithSkin(engine::Node* node);
    // Adds an obstacle with its tag and the equal z-order.
    void addObstacle(engine::Node* obstacle) { addChild(obstacle, kObstacleTag, kObstacleTag); }
    // The game scene (the grandparent, when it is a RunPauseDelegate) reports a paused run.
    bool isRunPaused() const;

    engine::Size winSize;
    engine::Vec2 centerPosition;
    StageDelegate* delegate = nullptr;
    bool isGameEnd = false;
    bool isTouching = false;
    engine::Color3B ropeColor;
    engine::Color3B backColor;
    bool isRainbow = false;
    engine::Sprite* player = nullptr;
    float speedY = 0.f;
    engine::Vec2 diePosition;
    bool isUndead = false;
    int blinkOpacity = 255;
    float blinkStep = -30.f;
    Rope rope;
    float ropeRemoveMargin = Rope::kDefaultRemoveMargin;
    std::map<int, RopeData> ropeDataMap;
    engine::Color3B markColor;
    bool isShowGoalLine = false;
    engine::Color3B bestColor;
    bool isShowBestLine = false;
    bool isLineVisible = true;

  private:
    // The plain engine initialiser would skip the stage's own building.
    using engine::Layer::init;

    // Every segment the rope lays takes the skin's animation and the current blink.
    void paintSegment(engine::Sprite& segment);
    void runReturnMotion(engine::Node* node, const engine::Vec2& position);

    engine::Sprite* goalLine = nullptr;
    engine::Sprite* goalStar = nullptr;
    engine::Sprite* bestLine = nullptr;
    engine::Sprite* bestMarker = nullptr;
    // Dead, with the poses saved, until gameRestart brings the player back.
    bool isAwaitingRevival = false;
    // The game scene above the game layer, found when the layer enters the screen.
    RunPauseDelegate* runPause = nullptr;
    mutable std::vector<Hazard> hazardList;
};
