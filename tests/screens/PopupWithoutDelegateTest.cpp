// Pop-ups built without a delegate: every way out still closes them, and nothing else happens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Menu.h"
#include "screens/PauseLayer.h"
#include "screens/ReviveLayer.h"
#include "support/HostedGameFixture.h"

namespace {

// Used both as the pop-up's tag and as its z order.
constexpr int kPopupTag = 11;

// One case of the suite. The pop-up is kept as a function because the cases are put together when
// the tests are registered, before a fixture has set up an engine to build layers in.
struct WayOut {
    const char* name;
    std::function<engine::RefPtr<engine::Layer>()> build;
    int menuTag;
    int buttonIndex;  // in that menu; -1 for the revive countdown running out
};

class PopupWithoutDelegateTest : public testsupport::HostedGameFixture,
                                 public ::testing::WithParamInterface<WayOut> {};

TEST_P(PopupWithoutDelegateTest, ClosesItself) {
    const WayOut& way = GetParam();
    // This reference keeps the layer alive after it has left the scene, so closing itself does not
    // destroy it while the test still holds it.
    engine::RefPtr<engine::Layer> popup = way.build();
    ASSERT_TRUE(popup);
    scene->addChild(popup.get(), kPopupTag, kPopupTag);
    step();
    if (way.buttonIndex < 0) {
        // 150 frames are 2.5 seconds, time enough for the countdown to run out without a touch.
        step(150);
    } else {
        auto* menu = popup->getChildByTag<engine::Menu>(way.menuTag);
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren().at(way.buttonIndex).get());
    }
    step();
    EXPECT_EQ(scene->getChildByTag(kPopupTag), nullptr);
}

// The last argument turns each case's name into part of its test name, so names must be unique and
// made of letters and digits. The countdown case gives 0 as its menu tag, which is not read when
// the index is negative.
INSTANTIATE_TEST_SUITE_P(
    Popups, PopupWithoutDelegateTest,
    ::testing::Values(
        WayOut{"PauseBackToTheGame", [] { return PauseLayer::createWithDelegate(nullptr); },
               PauseLayer::kTagMenu, 0},
        WayOut{"PauseToTheTitle", [] { return PauseLayer::createWithDelegate(nullptr); },
               PauseLayer::kTagMenu, 1},
        WayOut{"ReviveSkip", [] { return ReviveLayer::createWithDelegate(nullptr, 3); },
               ReviveLayer::kTagSkipMenu, 0},
        WayOut{"ReviveCountdownOut", [] { return ReviveLayer::createWithDelegate(nullptr, 3); }, 0,
               -1}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
