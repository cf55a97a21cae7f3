/*
 * Checks that one integer is put into a format text, with negative and largest values, line breaks
 * and multi-byte characters kept intact.
 */
#include <gtest/gtest.h>

#include <string>

#include "FormatInt.h"

namespace {

TEST(FormatIntTest, FillsTheOneNumberIntoItsText) {
    struct Case {
        const char* format;
        int value;
        std::string expected;
    };
    // 2147483647 is the largest 32-bit int; the Japanese cases place the number at the end and at
    // the start.
    const Case cases[] = {
        {"%d", 0, "0"},
        {"%d", -12, "-12"},
        {"%d", 2147483647, "2147483647"},
        {"ステージ%d", 7, "ステージ7"},
        {"目指せスコア\n%d", 150, "目指せスコア\n150"},
        {"%d回クリア", 3, "3回クリア"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatInt(c.format, c.value), c.expected) << c.format;
}

// A cut would split a character of a long Japanese text (three bytes each).
TEST(FormatIntTest, ALongTextIsWrittenWhole) {
    const std::string long70(70, 'a');
    EXPECT_EQ(formatInt((long70 + "%d").c_str(), 5), long70 + "5");
    EXPECT_EQ(formatInt("第%dステージをクリアすれば\nプレイできます", 1234567),
              "第1234567ステージをクリアすれば\nプレイできます");
}

}  // namespace
