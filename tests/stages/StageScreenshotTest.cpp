// Each mechanic as it is drawn: a steered run under the real game layer, drawn by the SDL
// software renderer at twice the design size, saved as a PNG under the build folder
// (screenshots/stage-N.png) and checked for its obstacles in the skin's colours ahead of the head.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "SteeredRun.h"
#include "engine/View.h"
#include "game/GameLayer.h"
#include "game/GameLayerDelegate.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage4Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"
#include "stages/Stage9Layer.h"

using namespace engine;

namespace {

// One design point is a 2 by 2 square of pixels, so the 320 by 480 design is drawn as 640 by 960;
// positions read from the nodes are multiplied by this before a pixel is looked up.
constexpr int kPixelsPerPoint = 2;
constexpr int kSkin = 3;
// Used both as the length the searched run must last and as the number of frames replayed, so the
// plan covers the whole run up to the picture.
constexpr int kShotFrame = 700;

using mechtest::SceneStandIn;

// The factory builds the mechanic alone for the search, while the type makes the game layer build
// it for the picture. Both must lead to the same mechanic, or the plan found with one would steer
// the other.
struct ShotCase {
    int type;
    const char* mechanic;
    mechtest::MechanicFactory factory;
};
// GoogleTest finds this by argument lookup and prints the name for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.mechanic;
}

class StageScreenshotTest : public mechtest::MechanicFixture,
                            public ::testing::WithParamInterface<ShotCase> {
  protected:
    // The picture as four bytes a pixel, rows from the top down with no padding between them. The
    // lookup drops alpha and does not check its range, so callers must stay inside the width and
    // height.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<Uint8> rgba;
        Color3B at(int x, int y) const {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            return Color3B(rgba[i], rgba[i + 1], rgba[i + 2]);
        }
    };

    // The centre of the thinnest road tile a little ahead of the head.
    static float laneCentre(StageLayer& layer) {
        // The cast is unchecked, so this may be called for the road type alone.
        auto& road = static_cast<Stage4Layer&>(layer);
        // Looking 24 points ahead gives the head time to turn towards a lane before it gets there.
        const float x = road.getPlayer()->getPositionX() + 24.f;
        const Sprite* lane = nullptr;
        for (Sprite* tile : road.getRoads()) {
            const Rect box = tile->getBoundingBox();
            if (x < box.getMinX() || x > box.getMaxX()) continue;
            if (!lane || box.size.height < lane->getBoundingBox().size.height) lane = tile;
        }
        // With no tile over that x the target is the head's own height, which asks for no turn.
        return lane ? lane->getPositionY() : road.getPlayer()->getPositionY();
    }
};

TEST_P(StageScreenshotTest, DrawsItsObstaclesInTheSkinsColours) {
    const ShotCase& shot = GetParam();
    const bool isRoad = shot.type == GameLayer::kRoadStageType;
    std::vector<int> plan;
    // The road needs no plan: its target is read from the tiles in each frame. The other mechanics
    // are played in advance until a list of heights is found that brings the head through.
    if (!isRoad) {
        mechtest::SteeredRun search(shot.factory, mechtest::kSeed);
        // Tries up to 2000 runs. A run stops at score 6 or after 700 frames, so a plan that scored
        // 6 sooner would come back with fewer frames and fail the assertion below.
        const mechtest::RunRecord found = search.search(6, kShotFrame, 2000, nullptr, &plan);
        ASSERT_GE(found.frames, kShotFrame) << "no steered run lasts until the screenshot";
    }

    Director& director = Director::getInstance();
    director.reset();
    RefPtr<View> view(new View("shot", Size(320 * kPixelsPerPoint, 480 * kPixelsPerPoint)));
    // The window has the same 2 to 3 shape as the design, so fitting the width scales both axes by
    // exactly 2 and crops nothing. The pixel arithmetic further down relies on this.
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    director.setView(view);
    std::string error;
    std::unique_ptr<desktop::DesktopDisplay> display =
        desktop::DesktopDisplay::openOffscreen(320 * kPixelsPerPoint, 480 * kPixelsPerPoint, error);
    ASSERT_TRUE(display) << error;
    // The backend draws with the display's renderer, so it is declared after the display and
    // destroyed before it.
    desktop::SdlRenderBackend backend(display->getRenderer());

    // What the checks need is kept outside the block, because the scene is taken down at its end.
    Pixels pixels;
    float headX = 0.f, headY = 0.f;
    Color3B obstacleColour;
    {
        RefPtr<Scene> root = Scene::create();
        director.runWithScene(root.get());
        ASSERT_TRUE(testsupport::loadPlayFrames());
        // Seeded after the frames are loaded and before the stage is made, as in SteeredRun::play.
        // The replay must draw the same random numbers as the search, or the obstacles would not
        // stand where the plan expects them.
        seedRandom(mechtest::kSeed);
        RefPtr<SceneStandIn> gameScene(new SceneStandIn());
        ASSERT_TRUE(gameScene->init());
        gameScene->skinId = kSkin;
        gameScene->record.id = shot.type;
        gameScene->record.stage = shot.type;
        gameScene->record.score = 1000;
        root->addChild(gameScene.get(), 0, 2);
        RefPtr<GameLayer> gameLayer = GameLayer::create(gameScene.get());
        ASSERT_TRUE(gameLayer);
        gameScene->addChild(gameLayer.get(), 1, 1);
        StageLayer* stage = gameLayer->getStage();
        ASSERT_TRUE(stage);
        gameLayer->startGame();
        testsupport::SteeringBot bot;
        // Steering comes before the step, as in the search, and the frame count starts at 0 too,
        // so each height applies to the same frames: frame 699 reads entry 699 / 20 = 34 of the
        // plan, or the last one if the plan is shorter.
        for (int frame = 0; frame < kShotFrame; ++frame) {
            const float target =
                isRoad ? laneCentre(*stage) : mechtest::SteeredRun::planHeight(plan, frame);
            bot.steer(*stage, target);
            director.stepFrame();
        }
        // A death here would mean that the replay under the real game layer had parted from the
        // searched run.
        EXPECT_EQ(gameScene->deaths, 0);
        EXPECT_GT(gameScene->score, 0);

        director.drawFrame(backend);
        const std::filesystem::path dir =
            std::filesystem::path(TWINESTEP_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / ("stage-" + std::to_string(shot.type) + ".png")).string();
        ASSERT_TRUE(display->saveScreenshot(file, error)) << error;

        pixels.width = 320 * kPixelsPerPoint;
        pixels.height = 480 * kPixelsPerPoint;
        pixels.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
        // RGBA32 names the byte order in memory on any machine, which is what the lookup in Pixels
        // expects; the pitch is the width times four because the rows are packed.
        ASSERT_EQ(SDL_RenderReadPixels(display->getRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       pixels.rgba.data(), pixels.width * 4),
                  0);
        // The player's x is relative to the stage, which scrolls, so the stage's own x is added to
        // get the place on screen.
        headX = stage->getPlayer()->getPositionX() + stage->getPositionX();
        headY = stage->getPlayer()->getPositionY();
        // The road swaps the two colours: its tiles have the back colour and what surrounds them
        // has the skin's main colour.
        obstacleColour = isRoad ? stage->getBackColor() : stage->getRopeColor();
        director.reset();
    }

    // The head in the rope colour, where it is.
    const int hx = static_cast<int>(headX * kPixelsPerPoint);
    // Heights grow upwards in the scene but rows count downwards in the picture: a head at 240 is
    // in row (480 - 240) * 2 = 480.
    const int hy = static_cast<int>((480.f - headY) * kPixelsPerPoint);
    ASSERT_TRUE(hx >= 0 && hx < pixels.width && hy >= 0 && hy < pixels.height);
    EXPECT_EQ(pixels.at(hx, hy), skinMainColors[kSkin]);
    // Obstacles (or the road) ahead of the head, where the rope never is.
    int obstaclePixels = 0, backgroundPixels = 0;
    const Color3B background = isRoad ? skinMainColors[kSkin] : skinBackgroundColors[kSkin];
    for (int y = 0; y < pixels.height; ++y) {
        // Starts 20 points, or 40 pixels, to the right of the head's centre, so that the head's
        // own pixels are not counted as obstacles of the same colour.
        for (int x = hx + 20 * kPixelsPerPoint; x < pixels.width; ++x) {
            const Color3B c = pixels.at(x, y);
            obstaclePixels += c == obstacleColour ? 1 : 0;
            backgroundPixels += c == background ? 1 : 0;
        }
    }
    // 200 pixels are 50 square points at this scale, enough to rule out a few stray matches.
    EXPECT_GT(obstaclePixels, 200) << shot.mechanic;
    // Guards against a picture flooded with the obstacle colour: 4000 obstacle pixels need more
    // than 1000 of background.
    EXPECT_GT(backgroundPixels, obstaclePixels / 4) << shot.mechanic;
}

// The number in a class name is not the stage type: type 2 is played by Stage10Layer and type 10
// by Stage3Layer.
INSTANTIATE_TEST_SUITE_P(
    Mechanics, StageScreenshotTest,
    ::testing::Values(ShotCase{2, "Stage10Layer", mechtest::makeMechanic<Stage10Layer>},
                      ShotCase{3, "Stage8Layer", mechtest::makeMechanic<Stage8Layer>},
                      ShotCase{4, "Stage4Layer", mechtest::makeMechanic<Stage4Layer>},
                      ShotCase{5, "Stage9Layer", mechtest::makeMechanic<Stage9Layer>},
                      ShotCase{6, "Stage7Layer", mechtest::makeMechanic<Stage7Layer>},
                      ShotCase{7, "Stage5Layer", mechtest::makeMechanic<Stage5Layer>},
                      ShotCase{8, "Stage6Layer", mechtest::makeMechanic<Stage6Layer>},
                      ShotCase{9, "Stage2Layer", mechtest::makeMechanic<Stage2Layer>},
                      ShotCase{10, "Stage3Layer", mechtest::makeMechanic<Stage3Layer>}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
        // Test names may hold just letters, digits and underscores and must be unique, which gives
        // names such as Type2_Stage10Layer.
        return "Type" + std::to_string(info.param.type) + "_" + info.param.mechanic;
    });

}  // namespace
