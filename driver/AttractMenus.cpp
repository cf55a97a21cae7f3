/*
 * Finds the button to press on the title, the stage select or the tutorial by looking up the
 * running scene's children by tag. It only looks: nothing is pressed or remembered here, and the
 * autopilot asks again each frame and does the pressing. A missing layer, menu or button at any
 * stage of the search gives null.
 */
#include "driver/AttractMenus.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "progress/PrivateUserDefault.h"
#include "screens/StageScene.h"
#include "screens/TitleScene.h"
#include "tutorial/TutorialHelpLayer.h"
#include "tutorial/TutorialScene.h"

namespace {

// Accepts a null menu, so callers can pass a tag lookup straight in.
const engine::Node* firstItem(const engine::Node* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren().front().get() : nullptr;
}

// The open stage with the highest id, where the stage select scrolls to, when its button shows.
const engine::Node* newestOpenStage(const engine::Node& stages) {
    const auto* view = stages.getChildByTag<engine::ScrollView>(StageScene::kTagScrollView);
    const engine::Node* grid =
        view ? view->getContainer()->getChildByTag(StageScene::kTagGridMenu) : nullptr;
    if (!grid) return nullptr;
    const engine::Node* newest = nullptr;
    for (const auto& button : grid->getChildren())
        if (PrivateUserDefault::getStageUnlocked(button->getTag()) &&
            (!newest || button->getTag() > newest->getTag()))
            newest = button.get();
    if (!newest) return nullptr;
    // A button scrolled out of the grid's window would be missed by a finger.
    const engine::Rect box = newest->getBoundingBox();
    const engine::Vec2 centre =
        grid->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    const engine::Vec2 corner = view->convertToWorldSpace(engine::Vec2());
    const engine::Size& size = view->getViewSize();
    // Both points are in world space, so scrolling is accounted for. Only the button's centre has
    // to lie inside the window, edges included, since that is where the press lands.
    const bool shown = centre.x >= corner.x && centre.x <= corner.x + size.width &&
                       centre.y >= corner.y && centre.y <= corner.y + size.height;
    return shown ? newest : nullptr;
}

}  // namespace

const engine::Node* attractMenuButton() {
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    if (const auto* title = scene->getChildByTag<TitleScene>(TitleScene::kSceneTag))
        return firstItem(title->getChildByTag(TitleScene::kTagPlayMenu));
    if (const auto* stages = scene->getChildByTag<StageScene>(StageScene::kSceneTag))
        return newestOpenStage(*stages);
    if (const auto* tutorial = scene->getChildByTag<TutorialScene>(TutorialScene::kTagInScene)) {
        const auto* help = tutorial->getChildByTag<TutorialHelpLayer>(TutorialScene::kTagHelpLayer);
        // Once the overlay is gone there is nothing to press in the tutorial, and the answer is
        // null.
        return help ? firstItem(help->getChildByTag(TutorialHelpLayer::kTagSkipMenu)) : nullptr;
    }
    return nullptr;
}
