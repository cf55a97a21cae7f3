// The application object: launch, background and foreground. Holds no state of its own.
#pragma once

#include "engine/Application.h"

class GameApp : public engine::Application {
  public:
    GameApp();
    ~GameApp() override;

    engine::SurfaceAttributes getSurfaceAttributes() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static constexpr const char* kWindowTitle = "KIRUNE Game";
    // The tag that only the game scene's layer carries in its scene.
    static constexpr int kGameSceneTag = 2;
};
