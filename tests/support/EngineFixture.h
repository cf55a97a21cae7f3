// A clean process for each test: fresh services and a running empty scene, stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/ProcessState.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        freshProcessState();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene.get());
    }
    void TearDown() override { freshProcessState(); }

    virtual ~EngineFixture() = default;
    // A fixture that delivers more after each frame (the host's reports) steps its own way.
    virtual void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance().stepFrame();
    }
    void touch(engine::TouchPhase phase, float x, float y, int id = 0) {
        engine::Director::getInstance().queueTouch(phase, id, engine::Vec2(x, y));
    }
    // A tap delivered in one frame: down, then up in the next.
    void tap(float x, float y, int id = 0) {
        touch(engine::TouchPhase::Began, x, y, id);
        step();
        touch(engine::TouchPhase::Ended, x, y, id);
        step();
    }

    engine::RefPtr<engine::Scene> scene;
};

}  // namespace testsupport
