/*
 * Checks the skin selector: which pictures and colours its ten buttons show for a given progress,
 * where they stand, and what a tap does. Progress is saved before the layer is created, because
 * the buttons are laid out from it at that moment. The board slides in first and takes no taps
 * until it has arrived, so tests that tap step through the slide beforehand. Choices go to a
 * delegate, played here by a journal, while a tap outside the board or on the current skin closes
 * the selector.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "progress/PrivateUserDefault.h"
#include "screens/SkinLayer.h"
#include "support/HostedGameFixture.h"

namespace {

using engine::Color3B;

// Writes each request down as a string, such as "lock 6 3" for stage 6 and skin 3. It does not
// close the selector, so a test can go on tapping after a choice.
struct SkinJournal : SkinDelegate {
    std::vector<std::string> calls;
    void replaceSkin(int stageId, int skinId) override {
        calls.push_back("replace " + std::to_string(stageId) + " " + std::to_string(skinId));
    }
    void showSkinLockLayer(int stageId, int skinId) override {
        calls.push_back("lock " + std::to_string(stageId) + " " + std::to_string(skinId));
    }
};

class SkinLayerTest : public testsupport::HostedGameFixture {
  protected:
    // 0.15 * 60 = 9 frames; the tests mostly step one more before they tap.
    static constexpr int kSlideFrames = 9;  // 0.15 s

    // The scene owns the layer and the pointer returned does not. A test that reads the layer
    // after it has closed must take a reference first.
    SkinLayer* present(SkinDelegate* delegate, int stageId) {
        engine::RefPtr<SkinLayer> layer = SkinLayer::createWithDelegate(delegate, stageId);
        EXPECT_TRUE(layer);
        if (!layer) return nullptr;
        scene->addChild(layer.get(), 9, 9);
        return layer.get();
    }
    static engine::Node* board(SkinLayer* layer) {
        return layer->getChildByTag(SkinLayer::kTagBoard);
    }
    static engine::Menu* menu(SkinLayer* layer) {
        return board(layer)->getChildByTag<engine::Menu>(SkinLayer::kTagMenu);
    }
    // A button's tag in the menu is its skin number, 0 to 9.
    static engine::MenuItemSprite* skinButton(SkinLayer* layer, int skin) {
        return menu(layer)->getChildByTag<engine::MenuItemSprite>(skin);
    }
    static Color3B baseColour(SkinLayer* layer, int skin) {
        return skinButton(layer, skin)->getNormalImage()->getColor();
    }
    // The pictures on a button, by frame name.
    static std::vector<std::string> pictures(SkinLayer* layer, int skin) {
        std::vector<std::string> names;
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
        for (const auto& child : skinButton(layer, skin)->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            // The normal and selected images are children of the button too, so they are skipped
            // and only the pictures laid over them are listed.
            if (!sprite || child.get() == skinButton(layer, skin)->getNormalImage() ||
                child.get() == skinButton(layer, skin)->getSelectedImage())
                continue;
            // The outer loop goes through the children, so names come out in child order, and
            // comparing with the lists below checks that order as well.
            for (const char* name : {"skin_btn_frame.png", "skin_btn_rope.png",
                                     "skin_btn_question.png", "skin_btn_lock.png"})
                if (sprite->isFrameDisplayed(cache.getSpriteFrameByName(name)))
                    names.push_back(name);
        }
        return names;
    }
    // Returns the tint of the first child showing the named frame. When there is none it records a
    // failure and returns a default colour, so the test carries on to its other checks.
    static Color3B pictureColour(SkinLayer* layer, int skin, const std::string& name) {
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        for (const auto& child : skinButton(layer, skin)->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                sprite && sprite->isFrameDisplayed(frame))
                return sprite->getColor();
        ADD_FAILURE() << "no " << name << " on skin " << skin;
        return Color3B();
    }

    SkinJournal journal;
};

// The three looks of a button: open in this stage, open only in another stage (with a lock on
// top), and not yet open in any stage, where a question mark takes the place of the rope.
const std::vector<std::string> kUnlockedPictures = {"skin_btn_frame.png", "skin_btn_rope.png"};
const std::vector<std::string> kLockedPictures = {"skin_btn_frame.png", "skin_btn_rope.png",
                                                  "skin_btn_lock.png"};
const std::vector<std::string> kUnknownPictures = {"skin_btn_frame.png", "skin_btn_question.png"};

TEST_F(SkinLayerTest, FreshProgressShowsOnlySkinZero) {
    // The capture begins before the layer is created, because the progress line is logged during
    // creation.
    engine::LogCapture log(true);
    SkinLayer* layer = present(&journal, 4);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(log.contains("stage 4 skin: current 0, unlocked 0 and max unlocked 0"));
    EXPECT_EQ(pictures(layer, 0), kUnlockedPictures);
    EXPECT_EQ(baseColour(layer, 0), Color3B(255, 255, 255));
    EXPECT_EQ(pictureColour(layer, 0, "skin_btn_rope.png"), Color3B(0, 0, 0));
    // With nothing unlocked, skins 1 to 9 look alike: a question mark on white that does not give
    // the skin's colours away.
    for (int skin = 1; skin <= 9; ++skin) {
        SCOPED_TRACE(skin);
        EXPECT_EQ(pictures(layer, skin), kUnknownPictures);
        EXPECT_EQ(baseColour(layer, skin), Color3B(255, 255, 255));
        EXPECT_EQ(pictureColour(layer, skin, "skin_btn_frame.png"), Color3B(0, 0, 0));
    }
    auto* marker = board(layer)->getChildByTag<engine::Label>(SkinLayer::kTagMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getString(), "↓これ");
    // The marker stands over the current skin's button, centred on it and 1 point above its top
    // edge.
    EXPECT_FLOAT_EQ(marker->getPositionX(), skinButton(layer, 0)->getPositionX());
    EXPECT_FLOAT_EQ(marker->getPositionY(), skinButton(layer, 0)->getBoundingBox().getMaxY() + 1.f);
    EXPECT_EQ(board(layer)->getChildByTag<engine::Label>(SkinLayer::kTagTitle)->getString(),
              "色をえらぶ");

    // The slide has to be over first; before that a tap on any button is ignored, and the silence
    // of a question mark would prove nothing.
    step(kSlideFrames + 1);
    tapNode(skinButton(layer, 5));
    EXPECT_TRUE(journal.calls.empty()) << "a question mark does nothing";
    EXPECT_EQ(layer->getParent(), scene.get());
}

TEST_F(SkinLayerTest, SkinsUnlockedElsewhereCarryALockAndOpenTheLockDialog) {
    // Skin 3 unlocked in another stage, only skin 1 here.
    PrivateUserDefault::setMaxUnlockedSkin(3);
    PrivateUserDefault::setUnlockedSkin(6, 1);
    PrivateUserDefault::setCurrentSkin(6, 1);
    SkinLayer* layer = present(&journal, 6);
    EXPECT_EQ(pictures(layer, 0), kUnlockedPictures);
    EXPECT_EQ(pictures(layer, 1), kUnlockedPictures);
    EXPECT_EQ(pictures(layer, 2), kLockedPictures);
    EXPECT_EQ(pictures(layer, 3), kLockedPictures);
    // Above the best skin of any stage, which is 3, the buttons fall back to question marks.
    for (int skin = 4; skin <= 9; ++skin)
        EXPECT_EQ(pictures(layer, skin), kUnknownPictures) << skin;
    EXPECT_EQ(baseColour(layer, 2), Color3B(255, 249, 242));
    EXPECT_EQ(pictureColour(layer, 2, "skin_btn_rope.png"), Color3B(0, 153, 76));
    // The pressed tint is the base colour less 50 in each channel: 255, 249, 242 becomes 205, 199,
    // 192.
    EXPECT_EQ(skinButton(layer, 3)->getSelectedImage()->getColor(), Color3B(205, 199, 192));
    EXPECT_FLOAT_EQ(board(layer)->getChildByTag(SkinLayer::kTagMarker)->getPositionX(),
                    skinButton(layer, 1)->getPositionX());

    step(kSlideFrames + 1);
    // Clears earlier sounds, so the count below covers only the three taps.
    engine::AudioEngine::getInstance().clearCalls();
    tapNode(skinButton(layer, 3));
    tapNode(skinButton(layer, 4));
    tapNode(skinButton(layer, 0));
    // Skin 3 is open only elsewhere and asks for the lock dialog, skin 4 is a question mark and
    // does nothing, and skin 0 is open here and is chosen.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"lock 6 3", "replace 6 0"}));
    int sounds = 0;
    for (const auto& call : engine::AudioEngine::getInstance().getCalls())
        if (call.op == "playEffect" && call.file == "SE_Enter.wav") ++sounds;
    // Two of the three taps have an effect, and only those two play the sound.
    EXPECT_EQ(sounds, 2);
}

TEST_F(SkinLayerTest, ButtonsStandInTwoRowsOfFive) {
    SkinLayer* layer = present(&journal, 1);
    const engine::Size base = skinButton(layer, 0)->getContentSize();
    for (int skin = 0; skin <= 9; ++skin) {
        // Row 1 is the upper one, since y grows upwards. Skin 7 gives column 2 and row 0, the
        // middle of the lower row.
        const int column = skin % 5, row = 1 - skin / 5;
        // A cell is the button plus a gap of 10 across or 15 down, and the button stands at its
        // centre, shifted by a margin of 5. Skin 0 is therefore at half a cell width and one and a
        // half cell heights, plus 5 each way.
        EXPECT_FLOAT_EQ(skinButton(layer, skin)->getPositionX(),
                        (base.width + 10.f) * (column + 0.5f) + 5.f)
            << skin;
        EXPECT_FLOAT_EQ(skinButton(layer, skin)->getPositionY(),
                        (base.height + 15.f) * (row + 0.5f) + 5.f)
            << skin;
    }
}

TEST_F(SkinLayerTest, TheRainbowSkinIsWhiteOnBlackAndCycles) {
    // Skin 9 has to be open in this stage as well; with only the best skin raised it would carry a
    // lock.
    PrivateUserDefault::setMaxUnlockedSkin(9);
    PrivateUserDefault::setUnlockedSkin(2, 9);
    SkinLayer* layer = present(&journal, 2);
    EXPECT_EQ(baseColour(layer, 9), Color3B(0, 0, 0));
    EXPECT_EQ(pictures(layer, 9), kUnlockedPictures);
    EXPECT_EQ(pictureColour(layer, 9, "skin_btn_rope.png"), Color3B(255, 255, 255));
    // White is the starting colour before a frame has run. Three frames on, the frame and the rope
    // of skin 9 have both moved away from it.
    step(3);
    EXPECT_NE(pictureColour(layer, 9, "skin_btn_rope.png"), Color3B(255, 255, 255));
    EXPECT_NE(pictureColour(layer, 9, "skin_btn_frame.png"), Color3B(255, 255, 255));
    EXPECT_EQ(pictureColour(layer, 8, "skin_btn_rope.png"), Color3B(255, 255, 255))
        << "skin 8 keeps its white";
}

TEST_F(SkinLayerTest, BoardSlidesInThenATapOutsideClosesIt) {
    SkinLayer* layer = present(&journal, 1);
    engine::Node* boardNode = board(layer);
    const float boardHeight = boardNode->getContentSize().height;
    // The board starts just out of sight, its lower edge level with the top of the screen at 480.
    EXPECT_FLOAT_EQ(boardNode->getPositionY(), 480.f + boardHeight * 0.5f);
    EXPECT_FALSE(menu(layer)->isEnabled());

    tap(5.f, 5.f);  // still sliding in: ignored
    EXPECT_FALSE(layer->getIsBoardIn());
    step(kSlideFrames);
    EXPECT_TRUE(layer->getIsBoardIn());
    // At rest its upper edge is 60 points below the top of the screen.
    EXPECT_FLOAT_EQ(boardNode->getPositionY(), 480.f - 60.f - boardHeight * 0.5f);
    EXPECT_TRUE(menu(layer)->isEnabled());
    EXPECT_EQ(layer->getParent(), scene.get());

    // The title's centre serves as a point that is on the board but not on a button.
    const engine::Vec2 onBoard = worldCentre(board(layer)->getChildByTag(SkinLayer::kTagTitle));
    tap(onBoard.x, onBoard.y);
    EXPECT_EQ(layer->getParent(), scene.get()) << "a tap on the board keeps it";

    // Closing takes the layer out of the scene, so this reference keeps it and its board readable
    // for the checks below.
    engine::RefPtr<SkinLayer> keep(layer);
    tap(5.f, 5.f);
    // The menu is switched off as soon as the closing starts, before the board has moved away.
    EXPECT_FALSE(menu(layer)->isEnabled()) << "no choice while it closes";
    step(kSlideFrames + 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    // The board leaves the way it came, upwards past the top edge.
    EXPECT_GT(boardNode->getPositionY(), 480.f);
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(SkinLayerTest, TappingTheCurrentSkinClosesWithoutAChoice) {
    // Runs without a delegate, as closing on the current skin has nothing to report. The reference
    // keeps the layer readable after it is gone from the scene.
    engine::RefPtr<SkinLayer> layer(present(nullptr, 1));
    step(kSlideFrames + 1);
    engine::LogCapture log(true);
    // Fresh progress has skin 0 as the current one, so this tap closes the selector.
    tapNode(skinButton(layer.get(), 0));
    EXPECT_TRUE(log.contains("0 skin is touched"));
    step(kSlideFrames + 1);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(SkinLayerTest, ACurrentSkinBelowTheHighestUnlockedKeepsTheMarkerAndTheCloseTap) {
    PrivateUserDefault::setMaxUnlockedSkin(4);
    PrivateUserDefault::setUnlockedSkin(6, 4);
    // The current skin, 2, is kept apart from the highest open one, 4, so a selector that mixed
    // the two up would put the marker over the wrong button.
    PrivateUserDefault::setCurrentSkin(6, 2);
    SkinLayer* layer = present(&journal, 6);
    EXPECT_FLOAT_EQ(board(layer)->getChildByTag(SkinLayer::kTagMarker)->getPositionX(),
                    skinButton(layer, 2)->getPositionX());
    step(kSlideFrames + 1);
    // An open skin other than the current one is reported as a choice. The journal leaves the
    // selector in place, which lets the next tap try the current skin.
    tapNode(skinButton(layer, 4));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"replace 6 4"}));
    engine::RefPtr<SkinLayer> keep(layer);
    tapNode(skinButton(layer, 2));
    step(kSlideFrames + 1);
    EXPECT_EQ(layer->getParent(), nullptr) << "the current skin closes the selector";
    // Closing on the current skin adds no second entry.
    EXPECT_EQ(journal.calls.size(), 1u);
}

TEST_F(SkinLayerTest, BadStagesAndSkinsFailSoft) {
    // Stages count from 1, so stage 0 gives null and no layer.
    EXPECT_EQ(SkinLayer::createWithDelegate(&journal, 0), nullptr);
    // Skin 12 lies beyond the last one, 9. The selector is still built, but it logs the problem
    // and leaves the marker out, as there is no button to put it over.
    PrivateUserDefault::setCurrentSkin(3, 12);
    engine::LogCapture log(true);
    SkinLayer* layer = present(&journal, 3);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(log.contains("something wrong:"));
    EXPECT_EQ(board(layer)->getChildByTag(SkinLayer::kTagMarker), nullptr);
}

}  // namespace
