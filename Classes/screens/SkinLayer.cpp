/*
 * Runs the skin picker of one stage: it reads the saved skin numbers once at init, builds the
 * board just above the screen and slides it down when the enter transition ends. The menu is built
 * disabled and only didBoardMovedIn enables it, so the buttons are dead during both slides. The
 * flag boardIn opens the test for taps outside the board, and closing makes the way out one-way. A
 * button's tag is its skin id, which skinTouched compares with the saved numbers to choose between
 * selecting, offering the unlock, closing and ignoring.
 */
#include "screens/SkinLayer.h"

#include <vector>

#include "CommonFunction.h"
#include "GameConstants.h"
#include "SkinFunction.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Touch.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "screens/MenuButtons.h"
#include "screens/SkinLook.h"

namespace {
constexpr uint8_t kDimOpacity = 128;
constexpr float kSlideEaseRate = 1.5f;
constexpr int kButtonsPerRow = 5;
constexpr float kButtonGapX = 10.f;
constexpr float kButtonGapY = 15.f;
constexpr float kBoardInset = 5.f;
constexpr float kTitleFontSize = 25.f;
constexpr float kTitleTopMargin = 10.f;
constexpr float kMarkerFontSize = 12.f;
constexpr float kMarkerLift = 1.f;
constexpr int kPictureZ = 1;
constexpr const char* kEnterSound = "SE_Enter.wav";

// A picture at the centre of a skin button, in one colour or cycling the rainbow.
void addButtonPicture(engine::Node* button, const char* frameName, const engine::Color3B& color,
                      bool rainbow) {
    engine::RefPtr<engine::Sprite> picture = engine::Sprite::createWithSpriteFrameName(frameName);
    // A missing picture is skipped and the button is still built; only a missing base makes
    // makeSkinButton answer null.
    if (!picture) return;
    const engine::Size& size = button->getContentSize();
    picture->setPosition(size.width * 0.5f, size.height * 0.5f);
    picture->setColor(color);
    if (rainbow) picture->runAction(SkinFunction::createRainbowAnimation());
    button->addChild(picture.get(), kPictureZ);
}
}  // namespace

engine::RefPtr<SkinLayer> SkinLayer::createWithDelegate(SkinDelegate* delegate, int stageId) {
    engine::RefPtr<SkinLayer> layer(new SkinLayer());
    if (!layer->initWithDelegate(delegate, stageId)) return nullptr;
    return layer;
}

bool SkinLayer::initWithDelegate(SkinDelegate* skinDelegate, int shownStageId) {
    if (shownStageId < 1) {
        engine::log("SkinLayer: no stage %d", shownStageId);
        return false;
    }
    if (!ModalLayer::init()) return false;
    delegate = skinDelegate;
    stageId = shownStageId;
    // The current skin is taken as saved, while the two unlock numbers pass through SavedRange.
    // That is why setSkinButtons checks the range of currentSkin before using it as an index.
    currentSkin = PrivateUserDefault::getCurrentSkin(stageId);
    unlockedSkin =
        SavedRange::skin(PrivateUserDefault::getUnlockedSkin(stageId), "UnlockedSkin_%d", stageId);
    maxUnlockedSkin = SavedRange::skin(PrivateUserDefault::getMaxUnlockedSkin(), "MaxUnlockedSkin");
    engine::log("stage %d skin: current %d, unlocked %d and max unlocked %d", stageId, currentSkin,
                unlockedSkin, maxUnlockedSkin);
    boardIn = false;
    closing = false;
    // The closing fade takes the dimming and the board with it.
    setCascadeOpacityEnabled(true);
    return setBG() && setSkinButtons();
}

bool SkinLayer::setBG() {
    engine::RefPtr<engine::LayerColor> dim = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, kDimOpacity), winSize.width, winSize.height);
    if (!dim) return false;
    // The tag doubles as the z-order, which keeps the dimming (1) under the board (2).
    addChild(dim.get(), kTagDim, kTagDim);
    return true;
}

bool SkinLayer::setSkinButtons() {
    engine::RefPtr<engine::Sprite> board =
        engine::Sprite::createWithSpriteFrameName("skin_board.png");
    if (!board) return false;
    const engine::Size boardSize = board->getContentSize();
    // Parks the board out of sight with its lower edge on the top of the screen: a board 400 high
    // on a screen of 800 gets its centre at 1000.
    board->setPosition(winCenter.x, winSize.height + boardSize.height * 0.5f);
    // Passes the layer's closing fade on to what the board carries.
    board->setCascadeOpacityEnabled(true);
    addChild(board.get(), kTagBoard, kTagBoard);
    boardRect = board->getBoundingBox();

    engine::RefPtr<engine::Label> title = engine::Label::createWithTTF(
        "色をえらぶ", kMainFont, kTitleFontSize, engine::TextHAlignment::Center);
    if (!title) return false;
    title->setColor(engine::Color3B::black());
    title->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    title->setPosition(boardSize.width * 0.5f, boardSize.height - kTitleTopMargin);
    board->addChild(title.get(), kTagTitle, kTagTitle);

    // The first list owns the buttons while the second holds bare pointers for the menu. The
    // owning list has to stay alive to the end of the method, because the marker code still reads
    // a button through items.
    std::vector<engine::RefPtr<engine::MenuItemSprite>> buttons;
    std::vector<engine::MenuItem*> items;
    // Buttons are added in id order without gaps, so the index in items is the skin id.
    for (int skin = 0; skin < kSkinCount; ++skin) {
        buttons.push_back(makeSkinButton(skin));
        if (!buttons.back()) return false;
        items.push_back(buttons.back().get());
    }
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithArray(items);
    if (!menu) return false;
    menu->setPosition(0.f, 0.f);
    menu->setEnabled(false);
    board->addChild(menu.get(), kTagMenu, kTagMenu);

    // A saved skin outside the range costs only the marker. The board is complete by now, so the
    // answer is still true.
    if (currentSkin < 0 || currentSkin >= kSkinCount) {
        engine::log("something wrong: current skin %d of stage %d is not a skin", currentSkin,
                    stageId);
        return true;
    }
    // Over the middle of the current skin's button, on its top edge.
    const engine::MenuItem* current = items[static_cast<size_t>(currentSkin)];
    const engine::Vec2 markerPoint(current->getPositionX(), current->getBoundingBox().getMaxY());
    engine::RefPtr<engine::Label> marker = engine::Label::createWithTTF(
        "↓これ", kMainFont, kMarkerFontSize, engine::TextHAlignment::Center);
    if (!marker) return false;
    marker->setColor(engine::Color3B::black());
    marker->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    // The marker is anchored at its bottom centre, so this leaves a gap of one unit between its
    // lower edge and the button's top.
    marker->setPosition(markerPoint.x, markerPoint.y + kMarkerLift);
    board->addChild(marker.get(), kTagMarker, kTagMarker);
    return true;
}

engine::RefPtr<engine::MenuItemSprite> SkinLayer::makeSkinButton(int skin) {
    // A skin unlocked in no stage keeps this neutral look, a black frame on a white base, so its
    // real colours stay hidden.
    SkinLook look{engine::Color3B::black(), engine::Color3B::white(), false};
    if (skin <= maxUnlockedSkin) look = skinLookOf(skin);
    engine::RefPtr<engine::MenuItemSprite> button =
        makeTintedButton("skin_btn_base.png", look.base, pressedColorOf(look.base),
                         [this](engine::MenuItem* sender) { skinTouched(sender); });
    if (!button) return nullptr;
    // skinTouched reads the skin id back from this tag.
    button->setTag(skin);
    const engine::Size& baseSize = button->getContentSize();
    const int column = skin % kButtonsPerRow;
    // Rows count upward from the bottom, so skins 0 to 4 get row 1 and 5 to 9 row 0. With a base
    // of 50 by 50, skin 7 is column 2, row 0, at x = 60 * 2.5 + 5 = 155 and y = 65 * 0.5 + 5 =
    // 37.5. An id of 10 or more would get a negative row and land below the board's lower edge.
    const int row = 1 - skin / kButtonsPerRow;
    button->setPosition(
        (baseSize.width + kButtonGapX) * (static_cast<float>(column) + 0.5f) + kBoardInset,
        (baseSize.height + kButtonGapY) * (static_cast<float>(row) + 0.5f) + kBoardInset);
    addButtonPicture(button.get(), "skin_btn_frame.png", look.rope, look.rainbow);
    // With 3 unlocked here and 6 the highest anywhere, skins 0 to 3 show a plain rope, 4 to 6 a
    // rope under a lock, and 7 to 9 the question mark. The lock is added after the rope so that it
    // is drawn over it.
    if (skin > maxUnlockedSkin) {
        addButtonPicture(button.get(), "skin_btn_question.png", engine::Color3B::white(), false);
    } else {
        addButtonPicture(button.get(), "skin_btn_rope.png", look.rope, look.rainbow);
        if (skin > unlockedSkin)
            addButtonPicture(button.get(), "skin_btn_lock.png", engine::Color3B::white(), false);
    }
    return button;
}

void SkinLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    moveBoardIn();
}

// Slides the board down until its top edge is kBoardTopMargin below the top of the screen: for a
// board of 400 on a screen of 800 the centre stops at 800 - 60 - 200 = 540. The callback at the
// end of the sequence is what makes the board usable.
void SkinLayer::moveBoardIn() {
    auto* board = getChildByTag(kTagBoard);
    if (!board) return;
    const float boardHeight = board->getContentSize().height;
    const engine::Vec2 target(board->getPositionX(),
                              winSize.height - kBoardTopMargin - boardHeight * 0.5f);
    board->runAction(engine::Sequence::create(
        {engine::EaseOut::create(engine::MoveTo::create(kSlideSeconds, target), kSlideEaseRate),
         engine::CallFunc::create([this] { didBoardMovedIn(); })}));
}

void SkinLayer::didBoardMovedIn() {
    auto* board = getChildByTag(kTagBoard);
    // Once closing has begun, a late arrival must not enable the buttons again.
    if (!board || closing) return;
    boardIn = true;
    // The rectangle stored at build time is the parked position above the screen; without this
    // refresh, taps on the board would count as outside.
    boardRect = board->getBoundingBox();
    if (auto* menu = board->getChildByTag<engine::Menu>(kTagMenu)) menu->setEnabled(true);
}

// Returns the board to the height where setSkinButtons parked it. It does not remove the layer;
// the fade in layerTouched does that when it ends.
void SkinLayer::moveBoardOut() {
    auto* board = getChildByTag(kTagBoard);
    if (!board) return;
    const engine::Vec2 target(board->getPositionX(),
                              winSize.height + board->getContentSize().height * 0.5f);
    board->runAction(
        engine::EaseIn::create(engine::MoveTo::create(kSlideSeconds, target), kSlideEaseRate));
}

// Closes the layer once: the guard keeps a second tap from starting another fade and another close
// callback. The slide and the fade both last kSlideSeconds, so the board is gone when the callback
// removes the layer.
void SkinLayer::layerTouched() {
    if (closing) return;
    closing = true;
    boardIn = false;
    if (auto* board = getChildByTag(kTagBoard)) {
        if (auto* menu = board->getChildByTag<engine::Menu>(kTagMenu)) menu->setEnabled(false);
    }
    moveBoardOut();
    runAction(
        engine::Sequence::create({engine::FadeOut::create(kSlideSeconds),
                                  engine::CallFunc::create([this] { menuCloseCallBack(); })}));
}

// With current skin 2, 3 unlocked here and 6 the highest anywhere, tapping 1 selects it, 2 closes
// the picker, 5 asks for the lock dialog and 8 does nothing. Selecting and the lock dialog leave
// this layer's own state as it is; what follows is up to the delegate.
void SkinLayer::skinTouched(engine::MenuItem* sender) {
    if (!sender) return;
    const int skin = sender->getTag();
    engine::log("%d skin is touched", skin);
    if (skin > unlockedSkin) {
        if (skin > maxUnlockedSkin) return;
        engine::log("unlock skin %d", skin);
        CommonFunction::myEffectPlayWithFile(kEnterSound);
        if (delegate) delegate->showSkinLockLayer(stageId, skin);
    } else if (skin == currentSkin) {
        layerTouched();
    } else {
        engine::log("select skin %d", skin);
        CommonFunction::myEffectPlayWithFile(kEnterSound);
        if (delegate) delegate->replaceSkin(stageId, skin);
    }
}

bool SkinLayer::onTouchBegan(engine::Touch* touch) {
    // boardRect is in the layer's coordinates, so the touch is converted to them first. While
    // boardIn is false, during either slide, the test is skipped.
    if (boardIn && !boardRect.containsPoint(convertToNodeSpace(touch->getLocation())))
        layerTouched();
    return ModalLayer::onTouchBegan(touch);
}
