// An engine showing the 320 x 480 point design (fixed width) in a view of a given size in pixels,
// with a listener in the running scene that records every touch the dispatcher hands out: what a
// port's input reaches the game as.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchListener.h"
#include "engine/Types.h"
#include "engine/View.h"
#include "support/EngineFixture.h"

namespace testsupport {

struct SeenTouch {
    engine::TouchPhase phase;
    int id;
    engine::Vec2 location;
};

// The touches seen against those expected, in order; locations to a hundredth of a point.
inline void expectSeenTouches(const std::vector<SeenTouch>& seen,
                              const std::vector<SeenTouch>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        EXPECT_EQ(seen[i].id, expected[i].id);
        EXPECT_NEAR(seen[i].location.x, expected[i].location.x, 0.01f);
        EXPECT_NEAR(seen[i].location.y, expected[i].location.y, 0.01f);
    }
}

class TouchesSeenFixture : public EngineFixture {
  protected:
    TouchesSeenFixture(std::string title, engine::Size pixels)
        : title_(std::move(title)), pixels_(pixels) {}

    void SetUp() override {
        EngineFixture::SetUp();
        view = engine::RefPtr<engine::View>(new engine::View(title_, pixels_));
        view->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FixedWidth);
        engine::Director::getInstance().setView(view);
        auto listener = engine::TouchListenerAllAtOnce::create();
        auto record = [this](engine::TouchPhase phase) {
            return [this, phase](const std::vector<engine::Touch*>& batch) {
                for (engine::Touch* t : batch)
                    seen.push_back({phase, t->getId(), t->getLocation()});
            };
        };
        listener->onTouchesBegan = record(engine::TouchPhase::Began);
        listener->onTouchesMoved = record(engine::TouchPhase::Moved);
        listener->onTouchesEnded = record(engine::TouchPhase::Ended);
        listener->onTouchesCancelled = record(engine::TouchPhase::Cancelled);
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            listener, scene.get());
    }

    engine::RefPtr<engine::View> view;
    std::vector<SeenTouch> seen;

  private:
    std::string title_;
    engine::Size pixels_;
};

}  // namespace testsupport
