// The desktop and the browser take their touch ids from this map: a wrong id there moves the
// wrong finger, or ends a finger that is still down.
#include <gtest/gtest.h>

#include <vector>

#include "engine/TouchIdMap.h"

namespace {

using engine::TouchIdMap;

struct Step {
    enum Kind { kPress, kRelease } kind;
    int64_t platformId;
    int expected;  // press: the id handed out, -1 refused; release: 1 released, 0 not down
};

std::vector<int> idsDown(const TouchIdMap& map) {
    std::vector<int> ids;
    for (const TouchIdMap::Finger& finger : map) ids.push_back(finger.touchId);
    return ids;
}

TEST(TouchIdMapTest, FingersTakeTheLowestFreeIdAndGiveItBackWhenReleased) {
    const std::vector<Step> steps = {
        {Step::kPress, 900, 1},     // the first id
        {Step::kPress, -5, 2},      // platform ids may be any number
        {Step::kPress, 77, 3},      // the next one
        {Step::kPress, 900, -1},    // down already
        {Step::kRelease, -5, 1},    // frees 2
        {Step::kPress, 12, 2},      // the lowest free id, not the next one
        {Step::kRelease, 4444, 0},  // never down
        {Step::kRelease, -5, 0},    // released already
        {Step::kRelease, 900, 1},   // frees 1
        {Step::kRelease, 77, 1},    // frees 3
        {Step::kPress, 13, 1},      // 1 again
        {Step::kPress, 14, 3},      // 2 is still 12's
        {Step::kRelease, 12, 1},    // 13 and 14 stay in their order
    };
    TouchIdMap map(1);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.kind == Step::kPress) {
            const TouchIdMap::Finger* finger = map.press(step.platformId, engine::Vec2(1, 2));
            EXPECT_EQ(finger ? finger->touchId : -1, step.expected) << "step " << i;
        } else {
            EXPECT_EQ(map.release(step.platformId) ? 1 : 0, step.expected) << "step " << i;
        }
    }
    // 13 went down before 14: the order a cancel reports them in.
    EXPECT_EQ(idsDown(map), (std::vector<int>{1, 3}));
    ASSERT_TRUE(map.find(14));
    EXPECT_EQ(map.find(14)->touchId, 3);
    EXPECT_FALSE(map.find(12));
}

TEST(TouchIdMapTest, AFullMapRefusesAFingerUntilOneIsReleased) {
    TouchIdMap map(1);
    for (int i = 0; i < TouchIdMap::kCapacity; ++i)
        ASSERT_TRUE(map.press(100 + i, engine::Vec2())) << "finger " << i;
    EXPECT_FALSE(map.press(999, engine::Vec2()));
    EXPECT_FALSE(map.find(999));
    EXPECT_FALSE(map.release(999));  // the refused finger lifted
    ASSERT_TRUE(map.release(103));
    const TouchIdMap::Finger* finger = map.press(999, engine::Vec2(5, 6));
    ASSERT_TRUE(finger);
    EXPECT_EQ(finger->touchId, 4);
    EXPECT_EQ(finger->lastPoint.x, 5.f);
    EXPECT_EQ(finger->lastPoint.y, 6.f);
    EXPECT_EQ(map.size(), TouchIdMap::kCapacity);
    map.clear();
    EXPECT_EQ(map.size(), 0);
    ASSERT_TRUE(map.press(999, engine::Vec2()));
    EXPECT_EQ(map.find(999)->touchId, 1);
}

}  // namespace
