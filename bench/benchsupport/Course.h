// A run of one stage mechanic in a real game scene (game layer, input layer, heads-up display),
// flown through touches by a weaving bot, by the game's own autopilot (a player's play: it
// steers around what comes; its touches are written down) or by a replay of what an autopilot
// course wrote down, for the frame and drawing benchmarks.
//
// The mechanic on the game layer is swapped, before the run starts, for its endless twin: the
// same class with every death refused (gameEnd answers false), so the course runs on for as long
// as a benchmark wants; every hit test still runs each frame. The record's target is out of
// reach, so the run never clears. The twin reports to the game layer like the mechanic it
// replaces.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "benchsupport/WeavingBot.h"
#include "driver/Autopilot.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "game/StageLayer.h"
#include "game/StageMechanics.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "support/BotFinger.h"

namespace benchsupport {

// Frames of steered play before anything is measured: the rope is at its steady length and the
// obstacles of the densest score bands are alive.
constexpr int kSteadyStateFrames = 10000;
constexpr int kEndlessTarget = 1000000000;

template <class Mechanic>
class Endless : public Mechanic {
  public:
    bool gameEnd(bool) override {
        ++refusedDeaths;
        return false;
    }
    long refusedDeaths = 0;
};

using MechanicFactory = engine::RefPtr<StageLayer> (*)(StageDelegate*);

template <class Mechanic>
engine::RefPtr<StageLayer> makeEndless(StageDelegate* stageDelegate) {
    return engine::makeRef<Endless<Mechanic>>(stageDelegate);
}

// The plain base: head, rope and scrolling, no obstacles.
inline engine::RefPtr<StageLayer> makeBareStage(StageDelegate* stageDelegate) {
    return engine::makeRef<Endless<StageLayer>>(stageDelegate);
}

class Course {
  public:
    // The first stage of the table with this type, in a fresh game scene replacing the running
    // scene, in the stage's chosen skin `skinId`; `make` builds the mechanic that plays it.
    // Check isReady().
    enum class Flight { WeavingBot, Autopilot, Replay };
    // A touch of a player's course, by the frame of play it came before (0: the first frame
    // after the run started).
    struct PlayerTouch {
        long frame;
        engine::TouchPhase phase;
        int id;
        engine::Vec2 at;
    };
    Course(int stageType, MechanicFactory make, int skinId = 0, Flight flight = Flight::WeavingBot,
           const std::vector<PlayerTouch>* replay = nullptr)
        : flight_(replay ? Flight::Replay : flight), replay_(replay) {
        engine::Director& director = engine::Director::getInstance();
        pilot_.setTouchSink([this](engine::TouchPhase phase, int id, const engine::Vec2& at) {
            ++pilotTouchCount_;
            recording_.push_back(PlayerTouch{playFrame_, phase, id, at});
            engine::Director::getInstance().queueTouch(phase, id, at);
        });
        // Every course of a type meets the same obstacles.
        engine::seedRandom(kCourseSeed);
        const StageData record = recordOfType(stageType);
        PrivateUserDefault::setUnlockedSkin(record.id, skinId);
        PrivateUserDefault::setCurrentSkin(record.id, skinId);
        engine::RefPtr<GameScene> game =
            GameScene::createWithRecord(record.id, record, GameScene::Start);
        if (!game) return;
        auto* gameLayer = game->getChildByTag<GameLayer>(GameScene::kTagGameLayer);
        if (!gameLayer) return;
        gameLayer->removeChildByTag(GameLayer::kStageTag, true);
        engine::RefPtr<StageLayer> twin = make(gameLayer);
        if (!twin) return;
        gameLayer->addChild(twin.get(), GameLayer::kStageTag, GameLayer::kStageTag);
        scene_ = engine::Scene::create();
        scene_->addChild(game.get(), 0, GameScene::kTagInScene);
        game_ = game.get();
        stage_ = twin.get();
        director.replaceScene(scene_.get());
        director.stepFrame();

        // The help layer waits for a touch; the run starts once it has faded.
        const engine::Vec2 centre = screenCentre();
        director.queueTouch(engine::TouchPhase::Began, 0, centre);
        director.stepFrame();
        director.queueTouch(engine::TouchPhase::Ended, 0, centre);
        for (int frame = 0; frame < kStartLimitFrames && !isPlaying(); ++frame)
            director.stepFrame();
        if (!isPlaying()) {
            stage_ = nullptr;
            return;
        }
        for (int frame = 0; frame < kSteadyStateFrames; ++frame) {
            if (flight_ != Flight::WeavingBot) {
                queuePlayerTouches();
                stepPlayerFrame();
            } else {
                engineFrame();
            }
        }
    }
    ~Course() {
        // Back to an empty scene with no finger down, so the next course starts from the same
        // engine.
        engine::Director& director = engine::Director::getInstance();
        finger_.liftQueued();
        pilot_.handOver();
        engine::RefPtr<engine::Scene> empty = engine::Scene::create();
        director.replaceScene(empty.get());
        director.stepFrame();
    }
    Course(const Course&) = delete;
    Course& operator=(const Course&) = delete;

    bool isReady() const { return stage_ != nullptr; }
    // Touches the bot has queued so far.
    long getTouchCount() const {
        return flight_ == Flight::WeavingBot ? finger_.getQueuedTouches() : pilotTouchCount_;
    }
    StageLayer& stage() const { return *stage_; }
    GameScene& game() const { return *game_; }

    // The mechanic's own frame, the bot's finger going straight to it.
    void logicFrame() {
        finger_.press(*stage_, bot_.wantsFinger(*stage_));
        stage_->update(engine::Director::kFrameTime);
    }

    // A whole engine frame, the bot's finger going through the touch queue, the input layer
    // and the game scene.
    void engineFrame() {
        finger_.queue(bot_.wantsFinger(*stage_));
        engine::Director::getInstance().stepFrame();
    }

    static StageData recordOfType(int stageType) {
        StageManager* stages = StageManager::getInstance();
        for (int id = 1; id <= kRecordSearchLimit; ++id) {
            StageData record = stages->getStage(id);
            if (record.stage != stageType) continue;
            record.score = kEndlessTarget;
            return record;
        }
        StageData record;
        record.id = stageType;
        record.stage = stageType;
        record.score = kEndlessTarget;
        return record;
    }

    // The player's touches for the next frame of play (the autopilot's or the replayed ones),
    // queued as the desktop runner queues them; then the frame itself.
    void queuePlayerTouches() {
        if (flight_ == Flight::Autopilot) {
            pilot_.beforeFrame();
            return;
        }
        engine::Director& director = engine::Director::getInstance();
        while (replayNext_ < replay_->size() && (*replay_)[replayNext_].frame <= playFrame_) {
            const PlayerTouch& touch = (*replay_)[replayNext_++];
            director.queueTouch(touch.phase, touch.id, touch.at);
            ++pilotTouchCount_;
        }
    }
    void stepPlayerFrame() {
        engine::Director::getInstance().stepFrame();
        ++playFrame_;
    }
    // What an autopilot course touched so far, and its frames of play.
    const std::vector<PlayerTouch>& getRecording() const { return recording_; }
    long getPlayFrames() const { return playFrame_; }

  private:
    static constexpr int kStartLimitFrames = 600;
    static constexpr uint64_t kCourseSeed = 1;
    static constexpr int kRecordSearchLimit = 200;
    static constexpr int kFinger = 7;

    static engine::Vec2 screenCentre() {
        const engine::Size size = engine::Director::getInstance().getVisibleSize();
        return engine::Vec2(size.width / 2.f, size.height / 2.f);
    }
    bool isPlaying() const {
        return game_->getIsGameStart() && !game_->getChildByTag(GameScene::kTagHelpLayer);
    }

    engine::RefPtr<engine::Scene> scene_;
    GameScene* game_ = nullptr;
    StageLayer* stage_ = nullptr;
    Flight flight_;
    WeavingBot bot_;
    testsupport::BotFinger finger_{kFinger};
    Autopilot pilot_;
    long pilotTouchCount_ = 0;
    const std::vector<PlayerTouch>* replay_ = nullptr;
    size_t replayNext_ = 0;
    std::vector<PlayerTouch> recording_;
    long playFrame_ = 0;
};

struct MechanicEntry {
    int stageType;
    std::string className;
    std::string description;
    MechanicFactory make;
};

// Every mechanic of the game's table, by type, each made as its endless twin.
inline std::vector<MechanicEntry> mechanicEntries() {
    std::vector<MechanicEntry> entries;
    forEachStageMechanic([&](int type, auto tag, const char* description) {
        using Mechanic = typename decltype(tag)::type;
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(Mechanic).name(), nullptr, nullptr, &status);
        entries.push_back({type, status == 0 && name ? name : typeid(Mechanic).name(), description,
                           &makeEndless<Mechanic>});
        std::free(name);
    });
    return entries;
}

}  // namespace benchsupport
