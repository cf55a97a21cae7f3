// The rope's first-in first-out list: order across the ring's wrap and through growth.
#include <gtest/gtest.h>

#include <vector>

#include "game/RingQueue.h"

namespace {

// Reads through the queue's iterators, so the result is in queue order even when the slots are
// wrapped.
std::vector<int> contents(const RingQueue<int>& queue) {
    std::vector<int> out;
    for (int value : queue) out.push_back(value);
    return out;
}

TEST(RingQueueTest, KeepsOrderWhenItGrowsWhileWrappedRound) {
    RingQueue<int> queue;
    queue.reserve(4);
    for (int i = 0; i < 4; ++i) queue.push_back(i);
    // Two pops free the first two slots for 4 and 5. Growth must then copy from the front round
    // the wrap; copying slot by slot would give 4 5 2 3.
    queue.pop_front();
    queue.pop_front();
    queue.push_back(4);
    queue.push_back(5);  // wrapped: the slots hold 4 5 2 3
    queue.push_back(6);  // full: grows
    EXPECT_EQ(contents(queue), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(queue.front(), 2);
    EXPECT_EQ(queue.back(), 6);
    EXPECT_EQ(queue[3], 5);
}

TEST(RingQueueTest, SteadyTrafficReusesItsSlots) {
    RingQueue<int> queue;
    queue.reserve(8);
    for (int i = 0; i < 1000; ++i) {
        queue.push_back(i);
        // The size peaks at 6, first at i = 5, and drops back to 5, within the 8 reserved.
        if (queue.size() > 5) queue.pop_front();
    }
    EXPECT_EQ(contents(queue), (std::vector<int>{995, 996, 997, 998, 999}));
    queue.clear();
    EXPECT_TRUE(queue.empty());
    queue.push_back(7);
    EXPECT_EQ(contents(queue), std::vector<int>{7});
}

}  // namespace
