/*
 * Builds the help pop-up in two steps and turns a touch into a start or a resume. create loads the
 * sheet and lays out what depends only on the stage and the mode; setDelegate then adds what has
 * to be asked of the delegate, and relies on the stage label being there already. A touch runs a
 * short fade, whose end calls layerTouched to report and close. Children are found again by their
 * tags, which double as their z-order.
 */
#include "screens/HelpLayer.h"

#include <string>

#include "CommonFunction.h"
#include "FormatInt.h"
#include "GameConstants.h"
#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "platform/NativeInterface.h"
#include "screens/SkinButton.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr uint8_t kBackgroundOpacity = 128;
constexpr float kHelpPictureRise = 1.65f;
constexpr float kTapToStartDrop = 1.25f;
constexpr float kStageLabelHeight = 0.75f;
constexpr int kStageLabelFontSize = 32;
constexpr int kClearCountFontSize = 18;
constexpr float kWarningHeight = 0.82f;
constexpr float kReviveTextHeight = 0.69f;
constexpr float kSkinButtonMargin = 10.f;
constexpr float kNoticeOffset = 0.325f;
constexpr float kCloseFade = 0.1f;

constexpr float kBlinkHalf = 0.75f;
constexpr uint8_t kBlinkLow = 51;
constexpr float kEaseRate = 2.f;
constexpr float kPulseHalf = 0.15f;
constexpr float kPulseScale = 1.1f;

// One blink takes 1.5 s: 0.75 s down to opacity 51, a fifth of 255, and 0.75 s back to full.
RefPtr<engine::Action> blinkForever() {
    return engine::RepeatForever::create(engine::Sequence::create({
        engine::EaseIn::create(engine::FadeTo::create(kBlinkHalf, kBlinkLow), kEaseRate),
        engine::EaseOut::create(engine::FadeTo::create(kBlinkHalf, 255), kEaseRate),
    }));
}

// One beat takes 0.45 s: 0.15 s growing to 1.1, 0.15 s shrinking back to 1, and 0.15 s at rest
// before the next.
RefPtr<engine::Action> pulseForever() {
    return engine::RepeatForever::create(engine::Sequence::create({
        engine::EaseIn::create(engine::ScaleTo::create(kPulseHalf, kPulseScale), kEaseRate),
        engine::EaseOut::create(engine::ScaleTo::create(kPulseHalf, 1.f), kEaseRate),
        engine::DelayTime::create(kPulseHalf),
    }));
}

}  // namespace

RefPtr<HelpLayer> HelpLayer::create(const StageData& stage, bool reviveMode) {
    RefPtr<HelpLayer> layer(new HelpLayer());
    if (!layer->initWithStage(stage, reviveMode)) return nullptr;
    return layer;
}

// The sheet has to be in the frame cache before initWithStage runs, because setHelpSprite looks up
// its pictures there by frame name.
HelpLayer::HelpLayer() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
}

// Also runs when initWithStage fails, since create then drops the only reference, so the sheet
// loaded by the constructor is released on that path too.
HelpLayer::~HelpLayer() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
    delegate = nullptr;
}

bool HelpLayer::initWithStage(const StageData& stage, bool revive) {
    if (!ModalLayer::init()) return false;
    // Must be set before setHelpSprite, which chooses between the stage label and the revive
    // pictures by it.
    reviveMode = revive;
    // The close fade shows on every picture of the layer.
    setCascadeOpacityEnabled(true);
    setBG();
    setHelpSprite(stage);
    return true;
}

// Meant to be called once, after create: in normal mode each call with a delegate adds another
// skin menu. Revive mode stops after storing the pointer, as it has neither a stage label to hang
// the count on nor a skin button.
void HelpLayer::setDelegate(HelpDelegate* helpDelegate) {
    delegate = helpDelegate;
    if (reviveMode) return;
    setClearsCount();
    setSkinButton();
}

void HelpLayer::setBG() {
    const engine::Size& size = getContentSize();
    RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, kBackgroundOpacity), size.width, size.height);
    if (!background) return;
    background->setPosition(0.f, 0.f);
    addChild(background.get(), kTagBackground, kTagBackground);
}

void HelpLayer::setHelpSprite(const StageData& stage) {
    const engine::Size& size = getContentSize();
    RefPtr<engine::Sprite> help = engine::Sprite::createWithSpriteFrameName("help_help.png");
    float helpBottom = 0.f;
    if (help) {
        const float height = help->getContentSize().height;
        help->setPosition(winCenter.x, kHelpPictureRise * height);
        addChild(help.get(), kTagHelpPicture, kTagHelpPicture);
        helpBottom = help->getBoundingBox().getMinY();
    }

    RefPtr<engine::Sprite> tap =
        engine::Sprite::createWithSpriteFrameName("help_text_taptostart.png");
    if (tap) {
        tap->setAnchorPoint(Vec2(0.5f, 0.f));
        // With the anchor on the bottom edge, the position is where the picture ends below. A
        // picture 40 high has its bottom 50 under the help picture, which leaves a gap of 10
        // between the two.
        tap->setPosition(winCenter.x, helpBottom - kTapToStartDrop * tap->getContentSize().height);
        tap->runAction(blinkForever());
        addChild(tap.get(), kTagTapToStart, kTagTapToStart);
    }

    if (!reviveMode) {
        RefPtr<engine::Label> stageLabel = engine::Label::createWithTTF(
            formatInt("ステージ%d", stage.id), kMainFont, kStageLabelFontSize);
        if (stageLabel) {
            stageLabel->setPosition(winCenter.x, kStageLabelHeight * size.height);
            addChild(stageLabel.get(), kTagStageLabel, kTagStageLabel);
        }
        // Normal mode ends here; the warning and the revive text below belong to revive mode only.
        return;
    }

    RefPtr<engine::Sprite> warning = engine::Sprite::createWithSpriteFrameName("help_warning.png");
    if (warning) {
        warning->setPosition(winCenter.x, kWarningHeight * size.height);
        warning->runAction(blinkForever());
        addChild(warning.get(), kTagWarning, kTagWarning);
    }
    RefPtr<engine::Sprite> reviveText =
        engine::Sprite::createWithSpriteFrameName("help_text_revive.png");
    if (reviveText) {
        reviveText->setPosition(winCenter.x, kReviveTextHeight * size.height);
        addChild(reviveText.get(), kTagReviveText, kTagReviveText);
    }
}

void HelpLayer::setClearsCount() {
    if (!delegate) return;
    const int clears = delegate->getStageClearsCount();
    // A count of zero adds no label, so an uncleared stage shows just its number.
    if (clears == 0) return;
    engine::Label* stageLabel = getChildByTag<engine::Label>(kTagStageLabel);
    if (!stageLabel) return;
    RefPtr<engine::Label> count = engine::Label::createWithTTF(formatInt("%d回クリア", clears),
                                                               kMainFont, kClearCountFontSize);
    if (!count) return;
    count->setAnchorPoint(Vec2(0.5f, 1.f));
    // The anchor is the top edge, so the gap to the stage label equals the height of the count
    // itself: a count 20 high fills the space from 20 to 40 below the label.
    count->setPosition(stageLabel->getPositionX(),
                       stageLabel->getBoundingBox().getMinY() - count->getContentSize().height);
    addChild(count.get(), kTagClearCount, kTagClearCount);
}

void HelpLayer::setSkinButton() {
    if (!delegate) return;
    RefPtr<engine::MenuItemSprite> button = SkinButton::create(
        delegate->getSkinColorId(), [this](engine::MenuItem*) { skinTouched(); });
    if (!button) return;
    const engine::Size& size = getContentSize();
    const engine::Size base = button->getNormalImage()->getBoundingBox().size;
    // Keeps a margin of 10 to the left and top edges. A button of 80 by 60 on a layer 960 high is
    // centred at x 50 and y 920.
    button->setPosition(0.5f * base.width + kSkinButtonMargin,
                        size.height - kSkinButtonMargin - 0.5f * base.height);
    RefPtr<engine::Menu> menu = engine::Menu::create({button.get()});
    // With the menu at the origin, the button's position counts in the layer's coordinates, which
    // the notice below relies on.
    menu->setPosition(0.f, 0.f);
    addChild(menu.get(), kTagSkinMenu, kTagSkinMenu);

    if (!delegate->getExistsNewSkin()) return;
    RefPtr<engine::Sprite> notice =
        engine::Sprite::createWithSpriteFrameName("skin_btn_notice.png");
    if (notice) {
        // Sets the mark towards the lower right corner of the button: for 80 by 60 that is 26 to
        // the right of its centre and 19.5 below it.
        notice->setPosition(button->getPositionX() + kNoticeOffset * base.width,
                            button->getPositionY() - kNoticeOffset * base.height);
        notice->runAction(pulseForever());
        addChild(notice.get(), kTagNewSkinNotice, kTagNewSkinNotice);
    }
    // The news counts as seen once the button has been built with it, not when the button is
    // tapped. This has to follow the query above, which decides whether the mark appears.
    delegate->setExistsNewSkin(false);
}

// Runs at the end of each queued fade. The flag is set before the delegate is called, so neither a
// later fade nor a call back into this method can report a second time; those only reach the
// close.
void HelpLayer::layerTouched() {
    if (!hasReported) {
        hasReported = true;
        if (delegate) {
            if (reviveMode) {
                delegate->reviveGame();
            } else {
                delegate->startGame();
            }
        }
    }
    menuCloseCallBack();
}

void HelpLayer::skinTouched() {
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    if (delegate) delegate->skinTouched();
    // The mark is missing when there was no new skin or an earlier tap removed it, hence the test.
    if (auto* notice = getChildByTag<engine::Sprite>(kTagNewSkinNotice)) {
        notice->stopAllActions();
        notice->removeFromParent(true);
    }
}

bool HelpLayer::onTouchBegan(engine::Touch* touch) {
    // The run is on its way: a skin selector opened now would stand over the run under way.
    if (auto* skinMenu = getChildByTag<engine::Menu>(kTagSkinMenu)) skinMenu->setEnabled(false);
    // The report waits in the sequence behind the fade, so the delegate hears of the tap 0.1 s
    // late. Each touch starts a sequence of its own, which is why layerTouched has to guard
    // against repeats.
    runAction(engine::Sequence::create({
        engine::FadeOut::create(kCloseFade),
        engine::CallFunc::create([this] { layerTouched(); }),
    }));
    return ModalLayer::onTouchBegan(touch);
}

void HelpLayer::onExit() {
    PlatformExt::NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}
