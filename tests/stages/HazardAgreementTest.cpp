// Each mechanic's stated hazards agree with its own collisions: a head placed well inside a
// stated hazard dies on the next frame, and one placed clear of every stated hazard lives. The
// run is played undead (no death is taken) up to a frame where both kinds of place lie behind the
// head, then played afresh to that frame for each place tried, the head put there and made
// mortal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MechanicTestSupport.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/Hazard.h"
#include "game/HeadMotion.h"
#include "game/StageMechanics.h"
#include "support/PlayFrames.h"
#include "support/ScratchDir.h"

using namespace mechtest;

namespace {

// Well inside a hazard, and clear of every one, by these many points.
constexpr float kDeepInside = -0.25f;
constexpr float kClearBy = 0.25f;
constexpr int kFirstLook = 300;
constexpr int kLookEvery = 25;
constexpr int kLastLook = 3000;
// Places keep this far from the screen's edges, which kill on their own.
constexpr float kEdgeKeep = 20.f;
constexpr float kLeftKeep = 10.f;
constexpr float kWalkStep = 0.125f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.f;
constexpr float kCornerInset = 1.f;
constexpr size_t kPlacesEach = 40;
// A look finds this many of each kind, or the run goes on to the next look.
constexpr size_t kWantedPlaces = 8;
const engine::Vec2 kDirections[] = {{1.f, 0.f},          {0.7071f, 0.7071f}, {0.f, 1.f},
                                    {-0.7071f, 0.7071f}, {-1.f, 0.f},        {-0.7071f, -0.7071f},
                                    {0.f, -1.f},         {0.7071f, -0.7071f}};

struct MechanicCase {
    int type;
    const char* description;
    engine::RefPtr<StageLayer> (*make)(StageDelegate*);
    // Sets the state a placement needs: mortal or not, and the vertical speed.
    void (*setState)(StageLayer&, bool undead, float speedY);
};
void PrintTo(const MechanicCase& c, std::ostream* os) {
    *os << c.description;
}

template <class Mechanic>
engine::RefPtr<StageLayer> makeOpen(StageDelegate* stageDelegate) {
    return engine::makeRef<Open<Mechanic>>(stageDelegate);
}

template <class Mechanic>
void setOpenState(StageLayer& layer, bool undead, float speedY) {
    auto& open = static_cast<Open<Mechanic>&>(layer);
    open.isUndead = undead;
    open.speedY = speedY;
}

std::vector<MechanicCase> everyMechanic() {
    std::vector<MechanicCase> cases;
    forEachStageMechanic([&](int type, auto tag, const char* description) {
        using Mechanic = typename decltype(tag)::type;
        cases.push_back({type, description, &makeOpen<Mechanic>, &setOpenState<Mechanic>});
    });
    return cases;
}

// The hazards as the next frame's collisions meet them: moved on by what the mechanic moves
// itself before it tests (actions move after the frame's tests).
std::vector<Hazard> atNextTest(std::vector<Hazard> hazards) {
    for (Hazard& hazard : hazards) {
        if (!hazard.motionKnown) continue;
        hazard.position = hazard.position + hazard.velocity;
        hazard.box.origin = hazard.box.origin + hazard.velocity;
        hazard.rotation += hazard.turn;
    }
    return hazards;
}

// The head at `at`, shaped like `head`.
HeadShape headAt(const engine::Sprite& head, const engine::Vec2& at) {
    const engine::Rect box = head.getBoundingBox();
    const engine::Vec2 offset = box.origin - head.getPosition();
    return HeadShape{at, box.size.width / 2.f, engine::Rect(at + offset, box.size)};
}

struct Places {
    std::vector<engine::Vec2> inside, clear;
};

// Places between the screen's left edge and the head (the layer does not scroll for a head
// put there), away from the top and bottom: from the middle of each stated hazard behind the
// head, outwards in eight directions, the last place well inside and the first one clear.
Places findPlaces(const StageLayer& layer) {
    const std::vector<Hazard> hazards = atNextTest(layer.hazards());
    const engine::Sprite& head = *layer.getPlayer();
    const float height = engine::Director::getInstance().getVisibleSize().height;
    const float left = -layer.getPositionX() + kLeftKeep, right = head.getPositionX();
    const auto onScreen = [&](const engine::Vec2& at) {
        return at.x >= left && at.x <= right && at.y >= kEdgeKeep && at.y <= height - kEdgeKeep;
    };
    const auto inside = [&](const engine::Vec2& at) {
        return killsHead(hazards, headAt(head, at), kDeepInside);
    };
    const auto clear = [&](const engine::Vec2& at) {
        return !killsHead(hazards, headAt(head, at), kClearBy);
    };
    Places places;
    for (const Hazard& hazard : hazards) {
        if (!hazard.armed) continue;
        engine::Vec2 middle =
            hazard.kill == Hazard::Kill::BoxOverlap || hazard.kill == Hazard::Kill::OffRoad
                ? engine::Vec2(hazard.box.getMidX(), hazard.box.getMidY())
                : hazard.position;
        // Of a box partly off the screen, the middle of what is on it.
        if (hazard.kill == Hazard::Kill::BoxOverlap || hazard.kill == Hazard::Kill::OffRoad) {
            const float low = std::max(hazard.box.getMinY(), kEdgeKeep),
                        high = std::min(hazard.box.getMaxY(), height - kEdgeKeep);
            const float from = std::max(hazard.box.getMinX(), left),
                        to = std::min(hazard.box.getMaxX(), right);
            middle = engine::Vec2((from + to) / 2.f, (low + high) / 2.f);
        }
        // A road's tile is the safe place: its way out leads into the hazard.
        const bool fromInside = hazard.kill != Hazard::Kill::OffRoad;
        if (!onScreen(middle) || (fromInside ? !inside(middle) : !clear(middle))) continue;
        // Out to the last place well inside and the first one clear (or the other way round
        // from a road's tile).
        const auto walk = [&](const engine::Vec2& from, const engine::Vec2& direction) {
            engine::Vec2 at = from, last = from;
            while (onScreen(at) && (fromInside ? !clear(at) : !inside(at))) {
                if (fromInside ? inside(at) : clear(at)) last = at;
                at = at + direction * kWalkStep;
            }
            if (!onScreen(at)) return;
            (fromInside ? places.inside : places.clear).push_back(last);
            (fromInside ? places.clear : places.inside).push_back(at);
        };
        for (const engine::Vec2& direction : kDirections) walk(middle, direction);
        // And out of each corner of the body, on its diagonal, where a box and a turned
        // rectangle part ways.
        const float angle = hazard.rotation * kRadiansPerDegree;
        const float c = std::cos(angle), sine = std::sin(angle);
        const auto turned = [&](float u, float v) {
            return engine::Vec2(u * c + v * sine, v * c - u * sine);
        };
        for (float su : {-1.f, 1.f}) {
            for (float sv : {-1.f, 1.f}) {
                const engine::Vec2 corner =
                    hazard.position + turned(su < 0.f ? hazard.minX : hazard.maxX,
                                             sv < 0.f ? hazard.minY : hazard.maxY);
                const engine::Vec2 diagonal = turned(su * 0.7071f, sv * 0.7071f);
                const engine::Vec2 inward = corner - diagonal * kCornerInset;
                if (onScreen(inward) && (fromInside ? inside(inward) : clear(inward)))
                    walk(inward, diagonal);
            }
        }
    }
    return places;
}

// kPlacesEach of `all`, evenly spread from the first to the last.
std::vector<engine::Vec2> spread(const std::vector<engine::Vec2>& all) {
    if (all.size() <= kPlacesEach) return all;
    std::vector<engine::Vec2> some;
    for (size_t i = 0; i < kPlacesEach; ++i)
        some.push_back(all[i * (all.size() - 1) / (kPlacesEach - 1)]);
    return some;
}

class HazardAgreementTest : public testsupport::EngineFixture,
                            public ::testing::WithParamInterface<MechanicCase> {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SettingsStore::setDataDir(dataDir.path());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::resetRandomSource();
    }

    testsupport::ScratchDir dataDir;

    // A fresh seeded run, undead and steered to mid-height, until `stop` says so or `maxFrames`
    // have run; answers the frames run. Then, when `at` is given, the head is put where the next
    // frame's step brings it to `at`, made mortal, and one more frame runs: `died` says whether
    // it died in that frame.
    int play(int maxFrames, const std::function<bool(const StageLayer&, int)>& stop,
             const engine::Vec2* at = nullptr, bool* died = nullptr) {
        engine::Director& director = engine::Director::getInstance();
        RecordingStageDelegate stageDelegate;
        int frames = 0;
        director.reset();
        {
            engine::RefPtr<engine::Scene> running = engine::Scene::create();
            director.runWithScene(running.get());
            EXPECT_TRUE(testsupport::loadPlayFrames());
            engine::seedRandom(kSeed);
            engine::RefPtr<engine::Node> gameLayer = engine::Node::create();
            running->addChild(gameLayer.get(), 1, 1);
            engine::RefPtr<StageLayer> layer = GetParam().make(&stageDelegate);
            EXPECT_TRUE(layer);
            if (!layer) return 0;
            gameLayer->addChild(layer.get(), 2, 2);
            layer->gameStart();
            GetParam().setState(*layer, true, layer->getSpeedY());
            while (frames < maxFrames && !(stop && stop(*layer, frames))) {
                const float gap = kHeight / 2.f - layer->getPlayer()->getPositionY();
                const bool down = layer->getSpeedY() < std::clamp(gap * 0.05f, -4.f, 4.f);
                if (down) {
                    layer->touchBegan(engine::Vec2());
                } else {
                    layer->touchEnded(engine::Vec2());
                }
                director.stepFrame();
                ++frames;
            }
            if (at) {
                layer->touchEnded(engine::Vec2());
                GetParam().setState(*layer, false, 0.f);
                // The step adds HeadMotion::kForwardStep and takes one climb's worth off.
                layer->getPlayer()->setPosition(at->x - HeadMotion::kForwardStep,
                                                at->y + HeadMotion::kClimbAcceleration);
                const size_t deathsBefore = stageDelegate.endGames.size();
                director.stepFrame();
                *died = stageDelegate.endGames.size() > deathsBefore;
            }
            director.reset();
        }
        return frames;
    }
};

TEST_P(HazardAgreementTest, AHeadDeepInAStatedHazardDiesAndOneClearOfThemAllLives) {
    Places places;
    const int frames = play(kLastLook, [&](const StageLayer& layer, int frame) {
        if (frame < kFirstLook || frame % kLookEvery != 0) return false;
        places = findPlaces(layer);
        return places.inside.size() >= kWantedPlaces && places.clear.size() >= kWantedPlaces;
    });
    ASSERT_FALSE(places.inside.empty()) << "no stated hazard behind the head by frame " << frames;
    ASSERT_FALSE(places.clear.empty()) << "no clear place behind the head by frame " << frames;

    for (const engine::Vec2& at : spread(places.inside)) {
        bool died = false;
        play(frames, nullptr, &at, &died);
        EXPECT_TRUE(died) << "frame " << frames << ", inside a hazard at " << at.x << ", " << at.y;
    }
    for (const engine::Vec2& at : spread(places.clear)) {
        bool died = true;
        play(frames, nullptr, &at, &died);
        EXPECT_FALSE(died) << "frame " << frames << ", clear of hazards at " << at.x << ", "
                           << at.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Mechanics, HazardAgreementTest, ::testing::ValuesIn(everyMechanic()),
                         [](const ::testing::TestParamInfo<MechanicCase>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

}  // namespace
