// The Escape key (and a gamepad's Start) of the desktop runner presses the run's pause button
// where one is shown.
#include <SDL.h>

#include "RunFixture.h"
#include "engine/Director.h"
#include "ports/sdl/KeyboardInput.h"

namespace runtest {
namespace {

class EscapeKeyTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        useStages({{1, 1, 20, 1}});
        ASSERT_NE(startStage(1), nullptr);
    }
    void pressEscape() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_ESCAPE;
        keys.handleEvent(event);
        step();
        keys.beforeFrame();
        step();
    }
    bool paused() const { return game()->getChildByTag(GameScene::kTagPauseLayer) != nullptr; }

    desktop::KeyboardInput keys{[](engine::TouchPhase phase, int id, const engine::Vec2& at) {
                                    engine::Director::getInstance().queueTouch(phase, id, at);
                                },
                                nullptr};
};

TEST_F(EscapeKeyTest, PausesARunUnderWayAndNotTheHelpLayerBeforeIt) {
    pressEscape();
    EXPECT_FALSE(paused()) << "the help layer covers the pause button";
    EXPECT_NE(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr);
    startRun();
    step(30);
    pressEscape();
    EXPECT_TRUE(paused());
    EXPECT_TRUE(game()->getIsPause());
    // A second press while paused does not reach the button under the pause layer.
    pressEscape();
    int pauseLayers = 0;
    for (const auto& child : game()->getChildren())
        pauseLayers += child->getTag() == GameScene::kTagPauseLayer ? 1 : 0;
    EXPECT_EQ(pauseLayers, 1);
}

// A gamepad's Start does what Escape does.
TEST_F(EscapeKeyTest, AGamepadsStartPausesARunUnderWay) {
    startRun();
    step(30);
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    EXPECT_TRUE(keys.handleEvent(event));
    step();
    keys.beforeFrame();
    step();
    EXPECT_TRUE(paused());
}

}  // namespace
}  // namespace runtest
