/*
 * Checks the stage catalogue, which answers a record for any id: the row of stages.plist if the
 * file lists the id, a computed one otherwise. The catalogue is a process-wide instance that reads
 * the file when it is first asked for, so a test writes its own file into a scratch asset folder
 * before the first getInstance and drops the instance to have the file read again. Bad rows and
 * bad files are fed in as well, to show that they cost only themselves and leave a log line. Log
 * lines are captured from the start, since loading itself writes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ProcessServices.h"
#include "progress/StageManager.h"
#include "support/ScratchAssetRoot.h"
#include "support/ScratchDir.h"

namespace {

// Compares field by field, since a C++ struct gets no equality operator on its own.
bool sameRecord(const StageData& a, const StageData& b) {
    return a.id == b.id && a.stage == b.stage && a.score == b.score && a.option_1 == b.option_1;
}

::testing::AssertionResult isRecord(const StageData& actual, int id, int stage, int score,
                                    int option) {
    StageData expected{id, stage, score, option};
    // Returns a result with both records in it, so a failed check shows all four fields and not
    // just "false".
    if (sameRecord(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.id << ", " << actual.stage << ", " << actual.score << ", "
           << actual.option_1 << "), expected (" << id << ", " << stage << ", " << score << ", "
           << option << ")";
}

// The computed record as the catalogue answers it: its target at least 1.
StageData answeredComputed(int id) {
    // For id 12 the computed target is -20 and the catalogue answers 1; for id 71 it is 40 and
    // stays 40.
    StageData data = StageManager::createDynamicStage(id);
    data.score = std::max(data.score, 1);
    return data;
}

// Writes all four keys with integer values; rowWith below is the one that can leave a key out or
// give it another type.
std::string row(int id, int stage, int score, int option) {
    return "<dict><key>id</key><integer>" + std::to_string(id) +
           "</integer><key>stage</key><integer>" + std::to_string(stage) +
           "</integer><key>score</key><integer>" + std::to_string(score) +
           "</integer><key>option_1</key><integer>" + std::to_string(option) + "</integer></dict>";
}

std::string plistOf(const std::string& arrayBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n" +
           arrayBody + "\n</array>\n</plist>\n";
}

// Gives the catalogue a stages.plist of the test's own (or none) and loads it afresh.
class StageManagerTest : public ::testing::Test {
  protected:
    // The instance is dropped once the asset folder has been switched, so the next getInstance
    // reads from the scratch folder and not from a catalogue loaded by an earlier test.
    void SetUp() override {
        assets_.point({"data", "fonts", "images", "sounds"});
        StageManager::destroyInstance();
    }
    // Drops the catalogue built from the scratch file, so that later code in this process loads
    // its own from the restored folder.
    void TearDown() override {
        StageManager::destroyInstance();
        assets_.restore();
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

    // The file has to be written before getInstance, and no instance may exist yet; otherwise the
    // one already loaded comes back and the new text is not read. The pointer is good only until
    // destroyInstance.
    StageManager* load(const std::string& plist) {
        assets_.write("data/stages.plist", plist);
        return StageManager::getInstance();
    }

    testsupport::ScratchAssetRoot assets_;
    // Built with the fixture, before any load, so the lines written while loading are caught.
    engine::LogCapture capture_{true};
};

TEST_F(StageManagerTest, ListedIdsAnswerExactlyTheFileValues) {
    // The values differ on purpose from what the ids would compute: stage 71 would be mechanic 1
    // with target 40, not 9 with 999.
    StageManager* stages = load(plistOf(row(1, 5, 7, 3) + row(2, 2, 12, 0) + row(71, 9, 999, -4)));
    EXPECT_TRUE(isRecord(stages->getStage(1), 1, 5, 7, 3));
    EXPECT_TRUE(isRecord(stages->getStage(2), 2, 2, 12, 0));
    EXPECT_TRUE(isRecord(stages->getStage(71), 71, 9, 999, -4));

    EXPECT_TRUE(capture_.contains("stages.plist 3"));
    EXPECT_TRUE(capture_.contains("1 stage: (1, 5, 7)"));
    EXPECT_TRUE(capture_.contains("2 stage: (2, 2, 12)"));
    EXPECT_TRUE(capture_.contains("71 stage: (71, 9, 999)"));
    // In id order, after the count.
    const auto& lines = capture_.lines();
    // One line for the count and one for each row, and nothing else: good rows cause no complaint.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "stages.plist 3");
    EXPECT_EQ(lines[1], "1 stage: (1, 5, 7)");
    EXPECT_EQ(lines[3], "71 stage: (71, 9, 999)");
}

TEST_F(StageManagerTest, IsLoadedOnceAndAgainAfterDestroy) {
    StageManager* first = load(plistOf(row(1, 4, 20, 0)));
    EXPECT_EQ(StageManager::getInstance(), first);
    assets_.write("data/stages.plist", plistOf(row(1, 6, 30, 0)));
    // The file has changed on disk, but the instance still answers the values it loaded first.
    EXPECT_TRUE(isRecord(StageManager::getInstance()->getStage(1), 1, 4, 20, 0));
    StageManager::destroyInstance();
    EXPECT_TRUE(isRecord(StageManager::getInstance()->getStage(1), 1, 6, 30, 0));
}

// Tests and a second run in one process rely on the one reset reaching the game's catalogue.
TEST_F(StageManagerTest, TheProcessResetLoadsTheCatalogueAgain) {
    load(plistOf(row(1, 4, 20, 0)));
    assets_.write("data/stages.plist", plistOf(row(1, 6, 30, 0)));
    // Unlike the test above, this never names destroyInstance; the general reset has to drop the
    // catalogue by itself.
    engine::resetProcessServices();
    EXPECT_TRUE(isRecord(StageManager::getInstance()->getStage(1), 1, 6, 30, 0));
}

// Holds the raw computed target, which may be 0 or less; the test raises it to 1 itself where the
// catalogue is asked.
struct ComputedCase {
    int id, stage, score;
};

// Found by the test framework through the argument's type, to print a failing case in a readable
// form.
void PrintTo(const ComputedCase& c, std::ostream* out) {
    *out << "id " << c.id;
}

class StageManagerComputedTest : public StageManagerTest,
                                 public ::testing::WithParamInterface<ComputedCase> {};

TEST_P(StageManagerComputedTest, UnlistedIdsAnswerTheComputedRecord) {
    const ComputedCase& c = GetParam();
    // Only stage 1 is listed, so every id of the cases below has to be computed.
    StageManager* stages = load(plistOf(row(1, 1, 5, 0)));
    EXPECT_TRUE(isRecord(stages->getStage(c.id), c.id, c.stage, std::max(c.score, 1), 0));
    // The raw rule is checked apart from the catalogue, as createDynamicStage does not raise the
    // target.
    EXPECT_TRUE(isRecord(StageManager::createDynamicStage(c.id), c.id, c.stage, c.score, 0));
}

// Mechanics run through 1 to 10 and the target grows by 10 with each round. The cases fit stage =
// (id - 1) % 10 + 1 and score = (id - 1) / 10 * 10 - 30 in whole numbers: id 71 gives mechanic 1
// and 70 - 30 = 40, id 80 gives mechanic 10 and the same 40, and id 81 starts the next round with
// 50.
INSTANTIATE_TEST_SUITE_P(
    Ids, StageManagerComputedTest,
    ::testing::Values(ComputedCase{71, 1, 40}, ComputedCase{80, 10, 40}, ComputedCase{81, 1, 50},
                      ComputedCase{41, 1, 10}, ComputedCase{50, 10, 10}, ComputedCase{51, 1, 20},
                      ComputedCase{70, 10, 30}, ComputedCase{1000, 10, 960},
                      // Below 41 the rule gives 0 or less (the stage table covers those ids);
                      // the catalogue answers 1 there.
                      ComputedCase{2, 2, -30}, ComputedCase{40, 10, 0},
                      // Far ends of the id range: no overflow, a mechanic from 1 to 10.
                      ComputedCase{std::numeric_limits<int>::max(), 7, 2147483610},
                      ComputedCase{std::numeric_limits<int>::max() - 6, 1, 2147483610}));

TEST_F(StageManagerTest, IdsBelowOneAreLoggedAndAnswerAMechanicFromOneToTen) {
    StageManager* stages = StageManager::getInstance();
    // In C++ the remainder of a negative number is negative, so (id - 1) % 10 + 1 alone would give
    // -1 for id -1. For the smallest int, even id - 1 does not fit in an int.
    for (int id : {0, -1, -5, -10, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(id);
        // Each id has to log its own line; one left by the previous id must not count.
        capture_.clear();
        StageData data = stages->getStage(id);
        EXPECT_EQ(data.id, id);
        EXPECT_GE(data.stage, 1);
        EXPECT_LE(data.stage, 10);
        EXPECT_EQ(data.score, 1) << "the computed target is below 1 and raised";
        EXPECT_LT(StageManager::createDynamicStage(id).score, 0);
        EXPECT_TRUE(capture_.contains("stage id " + std::to_string(id) + " is below 1"));
    }
    // The mechanics keep their cycle below 1: 0 -> 10, -1 -> 9.
    EXPECT_EQ(stages->getStage(0).stage, 10);
    EXPECT_EQ(stages->getStage(-1).stage, 9);
}

TEST_F(StageManagerTest, TheFirstOfTwoEqualIdsStays) {
    StageManager* stages = load(plistOf(row(5, 2, 11, 1) + row(5, 3, 22, 2)));
    EXPECT_TRUE(isRecord(stages->getStage(5), 5, 2, 11, 1));
    // The count is of rows in the file, not of stages kept, so the repeated row is included.
    EXPECT_TRUE(capture_.contains("stages.plist 2"));
    EXPECT_TRUE(
        capture_.contains("row 2 of stages.plist lists stage 5 again; the earlier row stays"));
    // Only the row that stays gets its line in the listing.
    EXPECT_EQ(capture_.count("5 stage: ("), 1);
}

TEST_F(StageManagerTest, AMissingOptionIsZeroAndOtherKeysAreIgnored) {
    StageManager* stages = load(
        plistOf("<dict><key>id</key><integer>9</integer><key>stage</key><integer>4</integer>"
                "<key>score</key><integer>25</integer><key>comment</key><string>no option</string>"
                "</dict>"));
    EXPECT_TRUE(isRecord(stages->getStage(9), 9, 4, 25, 0));
    // Neither the missing option nor the extra key is a reason to refuse the row.
    EXPECT_EQ(capture_.count("refused"), 0);
}

TEST(StageManagerConvertTest, FillsOnlyTheIntegerKeysThatArePresent) {
    // Filled with 100 so that a field left alone can be told from one set to 0.
    StageData data{100, 100, 100, 100};
    engine::ValueMap map{{"id", engine::Value(3)},
                         {"score", engine::Value("40")},
                         {"option_1", engine::Value(int64_t{1} << 40)}};
    // The text "40" is not converted, and 2 to the power of 40 does not fit in 32 bits. Both
    // fields keep their 100 and make the result false, yet the good id is still filled in, so a
    // caller has to check the result before using the data.
    EXPECT_FALSE(StageManager::convertMapToData(map, data));
    EXPECT_TRUE(isRecord(data, 3, 100, 100, 100));
    StageData fresh;
    // Missing keys are no failure here. Refusing a row that lacks its id, stage or score happens
    // elsewhere in the load.
    EXPECT_TRUE(StageManager::convertMapToData({{"stage", engine::Value(7)}}, fresh));
    EXPECT_TRUE(isRecord(fresh, 0, 7, 0, 0));
}

// One broken row and the log line it must cause. The id is 0 where the row names no usable stage,
// and the lookup is then skipped.
struct BadRowCase {
    const char* label;
    std::string row;
    int id;  // the id the row meant, answered by the computed record
    const char* logged;
};

void PrintTo(const BadRowCase& c, std::ostream* out) {
    *out << c.label;
}

class StageManagerBadRowTest : public StageManagerTest,
                               public ::testing::WithParamInterface<BadRowCase> {};

TEST_P(StageManagerBadRowTest, IsRefusedWithALogLineAndTheRestLoads) {
    const BadRowCase& c = GetParam();
    // The broken row sits between two good ones, which makes it row 2 in the log lines and shows
    // that loading goes on after it.
    StageManager* stages = load(plistOf(row(1, 3, 15, 2) + c.row + row(3, 4, 25, 1)));
    EXPECT_TRUE(capture_.contains(c.logged)) << c.logged;
    // A refused row still counts towards the total.
    EXPECT_TRUE(capture_.contains("stages.plist 3"));
    if (c.id >= 1) {
        // Nothing of the refused row may show: stage 2 answers the computed mechanic 2 with target
        // 1, not the row's own 5 and 9.
        EXPECT_TRUE(sameRecord(stages->getStage(c.id), answeredComputed(c.id)));
    }
    EXPECT_TRUE(isRecord(stages->getStage(1), 1, 3, 15, 2));
    EXPECT_TRUE(isRecord(stages->getStage(3), 3, 4, 25, 1));
}

std::string rowWith(const std::string& idValue, const std::string& stageValue,
                    const std::string& scoreValue) {
    std::string text = "<dict>";
    // An empty argument leaves out the key together with its value, which is how the cases without
    // an id, stage or score are made.
    if (!idValue.empty()) text += "<key>id</key>" + idValue;
    if (!stageValue.empty()) text += "<key>stage</key>" + stageValue;
    if (!scoreValue.empty()) text += "<key>score</key>" + scoreValue;
    return text + "</dict>";
}

const std::string kId2 = "<integer>2</integer>";
const std::string kType5 = "<integer>5</integer>";
const std::string kTarget9 = "<integer>9</integer>";

// The huge id 4294967298 is 2 to the power of 32 plus 2: cut to 32 bits it would turn into a valid
// stage 2, so the range has to be checked before narrowing. Values of the wrong type are refused
// and not converted, even a text that holds a plain number.
INSTANTIATE_TEST_SUITE_P(
    Rows, StageManagerBadRowTest,
    ::testing::Values(
        BadRowCase{"notADictionary", "<string>2,5,9</string>", 2,
                   "row 2 of stages.plist is not a dictionary; refused"},
        BadRowCase{"idAsText", rowWith("<string>2</string>", kType5, kTarget9), 2,
                   "row 2 of stages.plist: \"id\" is not a 32-bit integer; refused"},
        BadRowCase{"scoreAsReal", rowWith(kId2, kType5, "<real>9.5</real>"), 2,
                   "\"score\" is not a 32-bit integer"},
        BadRowCase{"stageAsBool", rowWith(kId2, "<true/>", kTarget9), 2,
                   "\"stage\" is not a 32-bit integer"},
        BadRowCase{"hugeId", rowWith("<integer>4294967298</integer>", kType5, kTarget9), 0,
                   "\"id\" is not a 32-bit integer"},
        BadRowCase{"hugeScore", rowWith(kId2, kType5, "<integer>9999999999</integer>"), 2,
                   "\"score\" is not a 32-bit integer"},
        BadRowCase{"negativeId", rowWith("<integer>-2</integer>", kType5, kTarget9), 0,
                   "row 2 of stages.plist has id -2, below 1; refused"},
        BadRowCase{"zeroId", rowWith("<integer>0</integer>", kType5, kTarget9), 0,
                   "has id 0, below 1"},
        BadRowCase{"noId", rowWith("", kType5, kTarget9), 0,
                   "row 2 of stages.plist has no \"id\"; refused"},
        BadRowCase{"noStage", rowWith(kId2, "", kTarget9), 2, "has no \"stage\"; refused"},
        BadRowCase{"noScore", rowWith(kId2, kType5, ""), 2, "has no \"score\"; refused"}),
    [](const ::testing::TestParamInfo<BadRowCase>& info) { return info.param.label; });

class StageManagerUnknownTypeTest : public StageManagerTest,
                                    public ::testing::WithParamInterface<int> {};

TEST_P(StageManagerUnknownTypeTest, AListedRowAnswersItsOwnValuesWithALogLine) {
    const int type = GetParam();
    StageManager* stages = load(plistOf(row(1, 3, 15, 2) + row(2, type, 9, 4)));
    // The row is kept although its mechanic is out of range. Wrapping the type into 1 to 10 or
    // falling back to the computed record would quietly answer a different stage.
    EXPECT_TRUE(isRecord(stages->getStage(2), 2, type, 9, 4)) << "not another mechanic";
    EXPECT_TRUE(capture_.contains("row 2 of stages.plist gives stage 2 mechanic type " +
                                  std::to_string(type) + ", not 1 to 10; it cannot be played"));
}

INSTANTIATE_TEST_SUITE_P(Types, StageManagerUnknownTypeTest, ::testing::Values(0, 11, -3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used; the type -3 would bring in a minus sign.
                             return "Type" + std::to_string(info.index);
                         });

// Ids 1, 2 and 4 are listed by the test with targets 0, -5 and 1; the other ids are not listed and
// get a computed target.
struct TargetCase {
    const char* label;
    int id;
    int answered;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.label;
}

class StageManagerTargetTest : public StageManagerTest,
                               public ::testing::WithParamInterface<TargetCase> {};

TEST_P(StageManagerTargetTest, TargetsBelowOneAreRaisedToOneWithALogLine) {
    const TargetCase& c = GetParam();
    StageManager* stages = load(plistOf(row(1, 1, 0, 0) + row(2, 2, -5, 0) + row(4, 4, 1, 0)));
    // The target is checked when a stage is asked for, so lines from the load are dropped first.
    capture_.clear();
    EXPECT_EQ(stages->getStage(c.id).score, c.answered);
    // The line is expected only where a target was really raised. Stage 4 answers 1 as well, but
    // that is its listed value, so it must stay silent.
    EXPECT_EQ(capture_.contains("StageManager: stage " + std::to_string(c.id) + " has target"),
              c.answered == 1 && c.id != 4);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, StageManagerTargetTest,
    ::testing::Values(TargetCase{"listedZero", 1, 1}, TargetCase{"listedNegative", 2, 1},
                      TargetCase{"listedOne", 4, 1}, TargetCase{"computedMinusThirty", 3, 1},
                      TargetCase{"computedZero", 40, 1}, TargetCase{"computedTen", 41, 10}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.label; });

TEST_F(StageManagerTest, WithoutTheFileTheFirstStagesHaveATargetOfOne) {
    StageManager* stages = StageManager::getInstance();
    // Id 3 computes mechanic 3 and target 0 - 30 = -30, which is raised to 1.
    EXPECT_TRUE(isRecord(stages->getStage(3), 3, 3, 1, 0));
    EXPECT_TRUE(capture_.contains("StageManager: stage 3 has target -30, below 1; it gets 1"));
}

struct BadFileCase {
    const char* label;
    std::string content;  // "" for no file at all
    const char* logged;   // "" when nothing is to be logged
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
    *out << c.label;
}

class StageManagerBadFileTest : public StageManagerTest,
                                public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(StageManagerBadFileTest, EveryIdIsComputed) {
    const BadFileCase& c = GetParam();
    // With empty content no file is written at all, which is a different case from the blank file
    // holding a single newline.
    StageManager* stages = c.content.empty() ? StageManager::getInstance() : load(c.content);
    if (*c.logged) {
        EXPECT_TRUE(capture_.contains(c.logged)) << c.logged;
    } else {
        // Neither a missing file nor an empty array is an error, and not even the row count is
        // logged.
        EXPECT_TRUE(capture_.lines().empty());
    }
    // 1 and 12 have computed targets below 1 and check the raising; 71, 80 and 81 check both ends
    // of one round and the start of the next.
    for (int id : {1, 12, 71, 80, 81}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(sameRecord(stages->getStage(id), answeredComputed(id)));
    }
}

// Read from the source tree through a path fixed at build time, since the scratch asset folder has
// no copy.
std::string binaryPlist() {
    return testsupport::readWholeFile(std::string(TWINESTEP_SOURCE_DIR) +
                                      "/tests/fixtures/plist/sample_binary.plist");
}

// The cut after 120 characters falls inside the first row, leaving its tags open. The dictionary
// root is well-formed and even holds an id, but without an array around it no row is taken from
// it.
INSTANTIATE_TEST_SUITE_P(
    Files, StageManagerBadFileTest,
    ::testing::Values(BadFileCase{"missing", "", ""}, BadFileCase{"emptyArray", plistOf(""), ""},
                      BadFileCase{"blank", std::string(1, '\n'),
                                  "stages.plist is not well-formed XML"},
                      BadFileCase{"cutShort", plistOf(row(1, 2, 3, 4)).substr(0, 120),
                                  "stages.plist is not well-formed XML"},
                      BadFileCase{"binary", binaryPlist(),
                                  "stages.plist is a binary property list, which is not supported"},
                      BadFileCase{"dictionaryRoot",
                                  "<plist><dict><key>id</key><integer>1</integer></dict></plist>",
                                  "the root of the property list is not an array"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.label; });

}  // namespace
