/*
 * Checks the shipped assets through the engine's own loaders: the listed sheets and frames, the
 * fonts, the sounds and the stage table. The failure messages name the asset or stage at fault.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "progress/StageManager.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

struct ListedFrame {
    std::string sheet;
    std::string frame;
};

// The one list of every frame the game draws and the sheet that holds it.
std::vector<ListedFrame> frameList() {
    // A file that cannot be opened gives an empty list, which the test's minimum count turns into
    // a failure.
    std::ifstream in(std::string(TWINESTEP_SOURCE_DIR) + "/tools/frame_list.txt");
    std::vector<ListedFrame> frames;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ListedFrame f;
        // A line with fewer than two words is skipped, and words after the second are ignored.
        if (fields >> f.sheet >> f.frame) frames.push_back(f);
    }
    return frames;
}

using AssetsTest = testsupport::GameFixture;

TEST_F(AssetsTest, EverySheetLoadsAndHoldsEveryListedFrame) {
    std::vector<ListedFrame> frames = frameList();
    // Without a minimum, an empty or cut list would pass with little or nothing checked.
    ASSERT_GE(frames.size(), 80u);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    LogCapture capture(true);
    for (const ListedFrame& f : frames) {
        if (!cache.isSheetLoaded(f.sheet)) {
            ASSERT_TRUE(cache.addSpriteFramesWithFile(f.sheet)) << f.sheet;
        }
    }
    for (const ListedFrame& f : frames) {
        // Emptied before each lookup, so the frame must come from the sheet it is listed with and
        // not from another loaded earlier.
        cache.removeAll();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(f.sheet));
        SpriteFrame* frame = cache.getSpriteFrameByName(f.frame);
        ASSERT_NE(frame, nullptr) << f.frame << " in " << f.sheet;
        EXPECT_GT(frame->getOriginalSize().width, 0.f) << f.frame;
        // An even width is a whole number of points: 64 pixels make 32, while 65 would make 32.5.
        EXPECT_EQ(static_cast<int>(frame->getOriginalSizeInPixels().width) % 2, 0)
            << f.frame << ": drawn at twice the point size";
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
}

TEST_F(AssetsTest, FontsLoadAndBitmapFontsHoldDigitsSlashAndPlus) {
    EXPECT_NE(Label::createWithTTF("ステージ 12", kMainFont, 16), nullptr);
    for (const char* font : {kScoreLargeFont, kSelectStageFont, kSelectCountFont}) {
        RefPtr<Label> label = Label::createWithBMFont(font, "0123456789/+");
        ASSERT_NE(label, nullptr) << font;
        RefPtr<Label> one = Label::createWithBMFont(font, "0");
        EXPECT_GT(one->getContentSize().width, 0.f) << font;
        // The text has 12 characters. If "0" is 10 wide, the label may measure from 60 to 180,
        // which leaves room for narrower signs.
        EXPECT_NEAR(label->getContentSize().width, 12 * one->getContentSize().width,
                    12 * one->getContentSize().width * 0.5f)
            << font << ": every glyph present";
    }
}

TEST_F(AssetsTest, SoundsExistOnTheSearchPaths) {
    for (const char* sound : {"SE_Enter.wav", "coin03.mp3", "SE_gameover.mp3", "SE_Best.wav",
                              "SE_Star.mp3", "btn_tap.mp3"})
        EXPECT_TRUE(FileUtils::getInstance().isFileExist(sound)) << sound;
}

TEST_F(AssetsTest, StageTableOpensWithEachMechanicAndNeverEasesIntoTheComputedRecords) {
    StageManager* stages = StageManager::getInstance();
    // The table's own length tells where the listed stages end; the last loop checks the ten ids
    // after it.
    const int listed = static_cast<int>(
        engine::FileUtils::getInstance().getValueVectorFromFile("stages.plist").size());
    ASSERT_GE(listed, 200);
    // Up to stage 60 every mechanic comes back asking for no less; from 61, where the targets
    // follow each mechanic's risk, the risky ones do so again (the road, the pillars and the
    // blades are breathers of their own lengths).
    constexpr int kLastRisingStage = 60;
    const auto isBreather = [](int mechanic) { return mechanic >= 4 && mechanic <= 6; };
    // Indexed by mechanic, 1 to 10, with slot 0 unused. The two assertions on data.stage keep the
    // index in range.
    int lastTargetOfType[11] = {};
    int blockMost = 0, previousBlockMost = 0;
    for (int id = 1; id <= listed; ++id) {
        const StageData data = stages->getStage(id);
        ASSERT_GE(data.stage, 1) << id;
        ASSERT_LE(data.stage, 10) << id;
        EXPECT_GT(data.score, 0) << id;
        if (id <= 10) {
            EXPECT_EQ(data.stage, id) << id << ": each mechanic's first stage";
        }
        // At stage 61 the targets are forgotten, so each mechanic's first return after that has
        // nothing to fall below.
        if (id == kLastRisingStage + 1)
            std::fill(std::begin(lastTargetOfType), std::end(lastTargetOfType), 0);
        // The first ten stages only fill the array. Later, a mechanic last seen with 12 passes
        // with 12 or more and fails with 11.
        if (id > 10 && (id <= kLastRisingStage || !isBreather(data.stage))) {
            EXPECT_GE(data.score, lastTargetOfType[data.stage])
                << id << ": mechanic " << data.stage << " comes back asking for no less";
        }
        lastTargetOfType[data.stage] = data.score;
        blockMost = std::max(blockMost, data.score);
        // Compares the highest target of each ten stages with that of the ten before; equal
        // passes. A last block of fewer than ten is not compared, so previousBlockMost comes from
        // the last full one.
        if (id % 10 == 0) {
            EXPECT_GE(blockMost, previousBlockMost) << "the block ending at " << id << " eases";
            previousBlockMost = blockMost;
            blockMost = 0;
        }
    }
    for (int id = listed + 1; id <= listed + 10; ++id) {
        const StageData computed = stages->getStage(id);
        EXPECT_GE(computed.score, previousBlockMost) << id << ": no drop at the hand-over";
    }
}

}  // namespace
