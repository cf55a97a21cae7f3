// The courses' whole numbers come from the engine's random source, so an injected source decides
// them.
#include <gtest/gtest.h>

#include "RandomInt.h"
#include "engine/Clock.h"

namespace {

class RandomIntTest : public ::testing::Test {
  protected:
    // The source is shared by the whole process, and the injected one refers to a loop variable
    // that no longer exists once the test is over.
    void TearDown() override { engine::resetRandomSource(); }
};

TEST_F(RandomIntTest, TheInjectedSourceModuloTheRangeFromTheLowBound) {
    struct Case {
        uint32_t drawn;
        int low;
        int high;
        int expected;
    };
    // 25 to 30 has six values, so 7 leaves 1 and gives 26, while 6 wraps to 25. For -3 to 3, a
    // draw of 3 gives 0; equal bounds leave only 4.
    const Case cases[] = {
        {7u, 25, 30, 26}, {0u, 25, 30, 25}, {5u, 25, 30, 30}, {6u, 25, 30, 25},
        {3u, -3, 3, 0},   {9u, 4, 4, 4},    {1u, 0, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawn << " in " << c.low << ".." << c.high);
        engine::setRandomSource([&c] { return c.drawn; });
        EXPECT_EQ(randomInt(c.low, c.high), c.expected);
        // This draws again, but the injected source repeats its number.
        EXPECT_EQ(randomSteps(c.low, c.high), static_cast<float>(c.expected));
    }
}

TEST_F(RandomIntTest, ASeededSourceRepeatsItsDraws) {
    engine::seedRandom(99);
    int first[8];
    for (int& v : first) v = randomInt(0, 1000);
    engine::seedRandom(99);
    for (int v : first) EXPECT_EQ(randomInt(0, 1000), v);
}

}  // namespace
