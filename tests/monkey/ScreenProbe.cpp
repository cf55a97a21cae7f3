/*
 * Names the screen shown by looking for tagged children of the running scene, and separately walks
 * the node tree for points where a tap would press something. Several layers can be present at
 * once, so the name comes from the first match in a fixed order. The tap points are instead
 * narrowed to the pop-up drawn last, or to the items outside pop-ups when there is none. Neither
 * function changes a node or keeps anything between calls, so the answers describe only the moment
 * of the call.
 */
#include "ScreenProbe.h"

#include "ModalLayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "screens/EndingLayer.h"
#include "screens/HelpLayer.h"
#include "screens/LockLayer.h"
#include "screens/ReviveLayer.h"
#include "screens/SkinLockLayer.h"
#include "screens/StageScene.h"
#include "screens/TitleScene.h"
#include "tutorial/TutorialScene.h"

namespace monkey {
namespace {

// The order of the tests decides when layers overlap: with both a result and a pause layer
// present, the name is that of the result. The game pointer is set whatever the name.
void probeGame(GameScene* game, ScreenView& view) {
    view.game = game;
    if (engine::Node* ending = game->getChildByTag(GameScene::kTagEndingLayer)) {
        view.name = ending->getChildByTag(EndingLayer::kTagSplash) ? "prompt splash" : "result";
    } else if (game->getChildByTag(GameScene::kTagReviveLayer)) {
        view.name = "revive";
    } else if (game->getChildByTag(GameScene::kTagPauseLayer)) {
        view.name = "pause";
    } else if (auto* lock = game->getChildByTag<SkinLockLayer>(GameScene::kTagSkinLockLayer)) {
        view.name = "skin lock";
        view.dialogStage = lock->getStageId();
        view.dialogSkin = lock->getSkinId();
    } else if (game->getChildByTag(GameScene::kTagSkinLayer)) {
        view.name = "skin selector";
    } else if (auto* help = game->getChildByTag<HelpLayer>(GameScene::kTagHelpLayer)) {
        view.name = help->isReviveMode() ? "revive help" : "help";
    } else {
        // Reached only when none of the layers above is present, so the stage is filled in just
        // for uncovered play. The number becomes part of the name, as in "play 1", and the
        // monkey's test counts 1 to 10 as mechanics.
        view.name = "play " + std::to_string(game->getStageData().stage);
        if (auto* layer = game->getChildByTag<GameLayer>(GameScene::kTagGameLayer))
            view.stage = layer->getStage();
    }
}

// Works like the probe of the game: the skip question comes first, so it gives the name even when
// a help layer is open under it.
void probeTutorial(TutorialScene* tutorial, ScreenView& view) {
    view.tutorial = tutorial;
    if (tutorial->getChildByTag(TutorialScene::kTagSkipLayer)) {
        view.name = "tutorial skip";
    } else if (tutorial->getChildByTag(TutorialScene::kTagEndingLayer)) {
        view.name = "tutorial ending";
    } else if (tutorial->getChildByTag(TutorialScene::kTagHelpLayer)) {
        view.name = "tutorial help";
    } else {
        view.name = "tutorial play";
    }
}

// Points exactly on the edges count as on screen.
bool onScreen(const engine::Vec2& point) {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return point.x >= 0.f && point.y >= 0.f && point.x <= size.width && point.y <= size.height;
}

// Starts from the middle in the node's own coordinates, (50, 20) for a node of 100 by 40, so the
// conversion takes in the placement of the node and its parents.
engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
}

// Measures against the window of the scroll view and not its content, so an item scrolled out of
// sight fails.
bool insideViewport(const engine::ScrollView* view, const engine::Vec2& point) {
    const engine::Vec2 local = view->convertToNodeSpace(point);
    const engine::Size& size = view->getViewSize();
    return local.x >= 0.f && local.y >= 0.f && local.x <= size.width && local.y <= size.height;
}

// A place to tap with the pop-up it lies in; the owner is null for items outside any pop-up.
struct Target {
    engine::Vec2 at;
    const ModalLayer* owner;
};

// Visits in drawing order, so the last pop-up seen is the one on top.
void collect(const engine::Node* node, const ModalLayer* owner, const engine::ScrollView* viewport,
             std::vector<Target>& targets, const ModalLayer*& topmost) {
    // A hidden node ends the walk here, so its children are skipped even if they are marked
    // visible themselves.
    if (!node->isVisible()) return;
    // The owner is passed by value and so holds only for this subtree, while topmost is a
    // reference that the whole walk shares.
    if (auto* modal = dynamic_cast<const ModalLayer*>(node)) {
        owner = modal;
        topmost = modal;
        // The disk is fetched by its tag because the walk below gathers only menu items.
        if (auto* revive = dynamic_cast<const ReviveLayer*>(node)) {
            if (const engine::Node* disk = revive->getChildByTag(ReviveLayer::kTagDisk))
                targets.push_back(Target{worldCentre(disk), owner});
        }
    }
    // Replaces an outer scroll view, so items are tested against the innermost one only.
    if (auto* scroll = dynamic_cast<const engine::ScrollView*>(node)) viewport = scroll;
    if (auto* menu = dynamic_cast<const engine::Menu*>(node)) {
        if (!menu->isEnabled()) return;
        for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
            auto* item = dynamic_cast<const engine::MenuItem*>(child.get());
            if (!item || !item->isEnabled() || !item->isVisible()) continue;
            const engine::Vec2 at = worldCentre(item);
            // The centre decides, since that is where the tap lands: a button half in view with
            // its centre outside is left out.
            if (!onScreen(at) || (viewport && !insideViewport(viewport, at))) continue;
            targets.push_back(Target{at, owner});
        }
        return;
    }
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        collect(child.get(), owner, viewport, targets, topmost);
}

}  // namespace

ScreenView probeScreen() {
    ScreenView view;
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    // Tested before the scene's children, so a scene that is still changing is never named by what
    // it holds.
    if (director.isInTransition()) {
        view.name = "transition";
    } else if (!scene) {
        view.name = "empty";
    } else if (auto* game = scene->getChildByTag<GameScene>(GameScene::kTagInScene)) {
        probeGame(game, view);
    } else if (auto* tutorial = scene->getChildByTag<TutorialScene>(TutorialScene::kTagInScene)) {
        probeTutorial(tutorial, view);
    } else if (auto* select = scene->getChildByTag<StageScene>(StageScene::kSceneTag)) {
        view.stageSelect = select;
        view.name = "stage select";
        // An open lock dialog replaces the name, but the stage select pointer stays set.
        if (auto* lock = select->getChildByTag<LockLayer>(StageScene::kTagLockLayer)) {
            view.name = "stage lock";
            view.dialogStage = lock->getStageId();
        }
    } else if (scene->getChildByTag<TitleScene>(TitleScene::kSceneTag)) {
        view.name = "title";
    } else {
        view.name = "empty";
    }
    return view;
}

void findTapTargets(std::vector<engine::Vec2>& out) {
    // Cleared before the early return, so during a transition the caller gets an empty list and
    // not the points of the screen before.
    out.clear();
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.getRunningScene();
    if (!scene || director.isInTransition()) return;
    std::vector<Target> targets;
    const ModalLayer* topmost = nullptr;
    // The topmost pop-up is known only when the walk has ended, so the targets are gathered first
    // and filtered afterwards.
    collect(scene, nullptr, nullptr, targets, topmost);
    for (const Target& target : targets) {
        // With no pop-up both sides are null and every target passes. With one open, only its own
        // buttons remain, and the list is empty if it has none enabled.
        if (target.owner == topmost) out.push_back(target.at);
    }
}

}  // namespace monkey
