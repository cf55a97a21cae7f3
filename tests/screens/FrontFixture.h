// The world of the front-end screens: a fresh engine, a saved progress of its own in a temporary
// folder, the game's assets and launch sprite sheets, and the desktop Java host (recording its
// calls; a video plays until the test finishes or closes it).
#pragma once

#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace fronttest {

class FrontFixture : public testsupport::EngineFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the running scene at once and lets one frame run.
    void show(const engine::RefPtr<engine::Scene>& next);
    // The running scene's child with `tag`, as T (after any transition has finished).
    template <class T>
    T* runningLayer(int tag) const {
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        return running ? running->getChildByTag<T>(tag) : nullptr;
    }
    // Steps one frame, then until no transition runs (at most `maxFrames` more).
    void finishTransition(int maxFrames = 120);
    // A tap on the centre of `node`, in world coordinates.
    void tapNode(const engine::Node* node);
    engine::Vec2 worldCentre(const engine::Node* node) const;
    // The host's printed lines since the last call.
    std::vector<std::string> hostCalls();
    int countHostCalls(const std::string& line);
    static int count(const std::vector<std::string>& lines, const std::string& line);

  private:
    testsupport::ScratchDir dataDir_;
};

}  // namespace fronttest
