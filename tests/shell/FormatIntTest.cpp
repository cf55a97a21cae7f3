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

TEST(FormatIntTest, ALongTextIsCutAt63Bytes) {
    const std::string long70(70, 'a');
    const std::string format = long70 + "%d";
    EXPECT_EQ(formatInt(format.c_str(), 5), std::string(63, 'a'));
}

}  // namespace
