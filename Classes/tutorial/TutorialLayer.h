// The tutorial's play field, a child of the tutorial scene (tag 2), which it finds as its parent
// and reports to directly. The same one-touch rope as the stages (the head moves by HeadMotion:
// it climbs while a finger is down, falls otherwise, and leaves one black segment per frame),
// but the screen edges do not kill: a bumper along the top and one along the bottom hold the head
// on screen and damp its speed to 1 % on every frame of contact. Five window widths ahead wait
// three pairs of bars hanging from the top edge, with openings of 150, 105 and 60 points; each
// pair passed is one point, touching a bar (edges count) fails the play, and the third point
// clears it half a second later. On the way it asks the scene for hint pictures: on the first
// contact with each bumper, and once when the first bar comes within one window width (the finger
// is hidden then).
//
// Motion is counted per frame; the frame time is ignored. Only the first end of a play counts: a
// clear still queued when the head crashes is dropped, so a crashed play never shows success.
//
// States: Built (standing still) -> Running (gameStart) -> Ended (crash or the queued clear). The
// scene pauses the layer with the engine while its skip question is open; the layer asks it
// through runpause::isRunPaused.
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "game/InputLayerDelegate.h"
#include "game/RingQueue.h"
#include "game/Rope.h"

class InputLayer;
class TutorialScene;

class TutorialLayer : public engine::Layer, public InputLayerDelegate {
  public:
    // Children; the z-order equals the tag.
    static constexpr int kTagPlayer = 1;
    static constexpr int kTagRope = 1;
    static constexpr int kTagStartRope = 2;
    static constexpr int kTagTopBumper = 3;
    static constexpr int kTagBottomBumper = 4;
    static constexpr int kTagBar = 5;
    static constexpr int kTagResult = 6;
    static constexpr int kTagInputLayer = 7;

    static constexpr int kPairCount = 3;
    static constexpr int kClearScore = 3;
    static constexpr float kClearDelaySeconds = 0.5f;
    static constexpr float kFirstBarWidths = 5.f;
    static constexpr float kFirstBarGap = 150.f;
    static constexpr float kBarGapNarrowing = 45.f;
    static constexpr float kBumperDamping = 0.01f;

    static engine::RefPtr<TutorialLayer> create();
    bool init() override;

    // Starts the per-frame update (every frame).
    void gameStart();
    void update(float dt) override;
    // The play failed: game-over sound, death animation, fail picture, the scene hears the end.
    void gameEnd();
    // The play is cleared: success picture, the scene hears the end. Ignored once the play has
    // ended.
    void stageClear();
    // The result picture beside the head: in, held, out; it stays, transparent.
    void showResult(bool isSuccess);

    // Forward to the scene's operations of the same names.
    void showText(const std::string& frameName);
    void hideFinger();

    // The followed touch; the point is not used. Before the play starts it only sets the flag.
    void touchBegan(const engine::Vec2& location) override;
    void touchMoved(const engine::Vec2& location) override;
    void touchEnded(const engine::Vec2& location) override;

    // The parent, when it is a tutorial scene; null otherwise.
    TutorialScene* getTutorialScene() const;
    InputLayer* getInputLayer() const;

    // Read-only views, for the scene and for tests.
    engine::Sprite* getPlayer() const { return player; }
    engine::Sprite* getTopBumper() const { return topBumper; }
    engine::Sprite* getBottomBumper() const { return bottomBumper; }
    const RingQueue<engine::Sprite*>& getRopes() const { return rope.segments(); }
    // Index 2k is the upper bar of pair k, 2k + 1 its lower bar.
    const std::vector<engine::Sprite*>& getBars() const { return bars; }
    float getSpeedY() const { return speedY; }
    bool getIsGameEnd() const { return isGameEnd; }
    bool getIsTouching() const { return isTouching; }
    bool getIsTopHit() const { return isTopHit; }
    bool getIsBottomHit() const { return isBottomHit; }
    bool getIsClearQueued() const { return isClearQueued; }
    float getBarGap() const { return barGap; }
    float getNextBarX() const { return nextBarX; }

  protected:
    void initVariables();
    void createBumpers();
    void createBar();
    void updatePlayer();
    void updateBumpers();
    void updateRope();
    void updateBar();
    // The stages' death animation, without saving any pose.
    void playerDieAnimation();

  private:
    using engine::Layer::init;

    engine::RefPtr<engine::Sprite> makeBlackSprite(const char* frameName);
    void keepBumpersInView();
    // Holds the head off one bumper while they touch, and marks the first frame of a contact.
    void updateBumper(engine::Sprite* bumper, bool isTop);
    // Places a lower bar under its upper bar, the facing edges barGap apart.
    void placeLowerBar(engine::Sprite* lower, const engine::Sprite* upper);

    engine::Size winSize;
    engine::Vec2 centerPosition;
    bool isGameEnd = false;
    bool isTouching = false;
    engine::Sprite* player = nullptr;
    float speedY = 0.f;
    engine::Sprite* topBumper = nullptr;
    engine::Sprite* bottomBumper = nullptr;
    bool isTopHit = false;
    bool isBottomHit = false;
    Rope rope;
    std::vector<engine::Sprite*> bars;
    float barSpace = 0.f;
    float barGap = kFirstBarGap;
    float nextBarX = 0.f;
    bool isTopTextShown = false;
    bool isBottomTextShown = false;
    bool isEnemyTextShown = false;
    bool isPassing = false;
    bool isClearQueued = false;
};
