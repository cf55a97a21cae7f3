/*
 * Checks how numbers read from the saved progress are forced into usable ranges, how counters are
 * added without overflow, and when a bad value is logged. The clamping and adding tests run tables
 * of inputs with expected results. The logging test depends on memory that SavedRange keeps
 * between calls, so the fixture clears it before every test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "progress/SavedRange.h"

namespace {

class SavedRangeTest : public ::testing::Test {
  protected:
    void SetUp() override { SavedRange::forgetLoggedItems(); }
};

TEST_F(SavedRangeTest, EachKindOfValueIsClampedIntoItsRange) {
    struct Case {
        const char* kind;
        // The lambdas below have different types; std::function lets them share one column and
        // hides the item names that some checks need.
        std::function<int(int)> check;
        int stored, used;
    };
    auto total = [](int v) { return SavedRange::totalStages(v); };
    auto skin = [](int v) { return SavedRange::skin(v, "UnlockedSkin_%d", 3); };
    auto count = [](int v) { return SavedRange::count(v, "ClearCount_%d", 3); };
    auto score = [](int v) { return SavedRange::score(v, "TotalScore"); };
    const Case cases[] = {
        {"total", total, 70, 70},
        {"total", total, 69, 70},
        {"total", total, INT_MIN, 70},
        {"total", total, 140, 140},
        {"total", total, 10000, 10000},
        {"total", total, 10001, 10000},
        {"total", total, INT_MAX, 10000},
        {"skin", skin, 0, 0},
        {"skin", skin, 9, 9},
        {"skin", skin, 10, 9},
        {"skin", skin, -1, 0},
        {"skin", skin, INT_MAX, 9},
        {"count", count, 0, 0},
        {"count", count, INT_MAX, INT_MAX},
        {"count", count, -1, 0},
        {"count", count, INT_MIN, 0},
        {"score", score, 37, 37},
        {"score", score, -5, 0},
        {"score", score, INT_MAX, INT_MAX},
    };
    // Captures the lines that the out-of-range rows cause; this test looks at the values only.
    engine::LogCapture quiet(true);
    for (const Case& c : cases) EXPECT_EQ(c.check(c.stored), c.used) << c.kind << " " << c.stored;
}

TEST_F(SavedRangeTest, CountersSaturateInsteadOfOverflowing) {
    struct Case {
        int counter, amount, sum;
    };
    // The sum stops at the top: INT_MAX - 10 plus 30 gives INT_MAX, where plain int addition would
    // be undefined behaviour.
    const Case cases[] = {
        {0, 1, 1},
        {41, 5, 46},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 10, 30, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {7, 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedRange::saturatingAdd(c.counter, c.amount), c.sum)
            << c.counter << " + " << c.amount;
}

TEST_F(SavedRangeTest, TheFirstValueOutsideItsRangeIsLoggedOncePerItem) {
    engine::LogCapture log(true);
    EXPECT_EQ(SavedRange::count(-4, "ClearCount_%d", 12), 0);
    EXPECT_EQ(SavedRange::count(-9, "ClearCount_%d", 13), 0);
    EXPECT_EQ(SavedRange::count(5, "ClearCount_%d", 14), 5);
    EXPECT_EQ(SavedRange::count(-1, "PlayCount_%d", 12), 0);
    // Four calls, two lines. ClearCount_13 stays silent because ClearCount_12 was logged under the
    // same name pattern, and 5 is within range. PlayCount_%d is another pattern, so it gets its
    // own line.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("saved ClearCount_12 is -4, outside 0 to 2147483647; 0 is used"));
    EXPECT_TRUE(log.contains("saved PlayCount_12 is -1"));
    log.clear();
    SavedRange::totalStages(INT_MAX);
    SavedRange::totalStages(INT_MAX);
    EXPECT_EQ(log.count("saved TotalStages is 2147483647, outside 70 to 10000; 10000 is used"), 1);
}

}  // namespace
