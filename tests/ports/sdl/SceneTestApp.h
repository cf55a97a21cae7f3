// An application for the runner tests: at launch it makes its view, loads the fixture assets and
// runs the reference scene; leaving and returning pause the engine and stop the frame loop as
// the game does. It keeps a journal of its lifecycle calls and counts the frames its scene ran.
#pragma once

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace desktoptest {

class SceneTestApp : public engine::Application {
  public:
    struct TouchSeen {
        engine::TouchPhase phase;
        int id;
        engine::Vec2 location;
        uint64_t frame;
    };

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // When false the launch fails (as a game missing its font would).
    bool launchSucceeds = true;
    std::string viewTitle = "Runner test";

    // "launch", "background", "foreground"; each with the frame count it happened at.
    std::vector<std::string> journal;
    std::vector<uint64_t> journalFrames;
    int framesUpdated = 0;
    std::vector<TouchSeen> touches;
    std::string viewTitleSeen;
    engine::Size frameSizeSeen;
    engine::Platform platformSeen = engine::Platform::Other;
    engine::Size visibleSizeSeen;

  private:
    void note(const std::string& what);
};

}  // namespace desktoptest
