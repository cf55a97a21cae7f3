/*
 * Checks the engine's replaceable sources of random numbers and time. random32() can draw from the
 * system, from a seeded generator or from an injected function, and wallClockNow() from the real
 * clock or a fixed one. The choice holds for the whole process, so the fixture returns to the
 * defaults after each test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "engine/Clock.h"

namespace {

class ClockTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ends the test early, so no seed or fixed clock reaches the next
    // test.
    void TearDown() override {
        engine::resetRandomSource();
        engine::setWallClock(nullptr);
    }
};

TEST_F(ClockTest, SeededNumbersFollowSplitMix64) {
    // Reference outputs of splitmix64 from seed 0: e220a8397b1dcdaf, 6e789e6aa1b965f4,
    // 06c45d188009454f; the upper halves are drawn.
    engine::seedRandom(0);
    EXPECT_EQ(engine::random32(), 0xe220a839u);
    EXPECT_EQ(engine::random32(), 0x6e789e6au);
    EXPECT_EQ(engine::random32(), 0x06c45d18u);

    engine::seedRandom(1234567);
    const uint32_t first = engine::random32();
    const uint32_t second = engine::random32();
    // Seeding again restarts the sequence from its first number.
    engine::seedRandom(1234567);
    EXPECT_EQ(engine::random32(), first);
    EXPECT_EQ(engine::random32(), second);
}

TEST_F(ClockTest, AnInjectedSourceIsUsedUntilReset) {
    uint32_t next = 10;
    // The lambda refers to a local variable, so it must be replaced before the test returns; the
    // null source below does that.
    engine::setRandomSource([&next] { return next++; });
    EXPECT_EQ(engine::random32(), 10u);
    EXPECT_EQ(engine::random32(), 11u);
    engine::setRandomSource(nullptr);
    engine::seedRandom(0);
    EXPECT_EQ(engine::random32(), 0xe220a839u);
    engine::resetRandomSource();
    // A seeded generator still in use would give exactly this second number. A system draw matches
    // it once in 2^32.
    EXPECT_NE(engine::random32(), 0x6e789e6au);
}

TEST_F(ClockTest, TheSystemSourceSpreadsOverTheWholeRange) {
    std::set<uint32_t> seen;
    // A bit that is never set stays 0 in orBits, and one that is never clear stays 1 in andBits,
    // so the two together expose any stuck bit.
    uint32_t orBits = 0, andBits = ~0u;
    for (int i = 0; i < 1000; ++i) {
        uint32_t v = engine::random32();
        seen.insert(v);
        orBits |= v;
        andBits &= v;
    }
    // Odds of a repeat among 1000 uniform draws are about 1e-4; of a stuck bit, 2^-1000.
    EXPECT_GE(seen.size(), 999u);
    EXPECT_EQ(orBits, ~0u);
    EXPECT_EQ(andBits, 0u);
}

TEST_F(ClockTest, AForkedChildDoesNotRepeatItsParentsNumbers) {
    engine::random32();  // fills the pool that the child would otherwise inherit
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit(), so it neither runs the remaining tests nor flushes output
    // buffers copied from the parent.
    if (pid == 0) {
        uint32_t childValues[4];
        for (uint32_t& v : childValues) v = engine::random32();
        ssize_t written = ::write(fds[1], childValues, sizeof childValues);
        ::_exit(written == sizeof childValues ? 0 : 1);
    }
    // Drawn after the fork, so both processes start from the same inherited state.
    uint32_t parentValues[4];
    for (uint32_t& v : parentValues) v = engine::random32();
    uint32_t childValues[4] = {};
    // Waits for the child's data. Sixteen bytes are few enough for a pipe to pass in one piece, so
    // one read is enough.
    ssize_t got = ::read(fds[0], childValues, sizeof childValues);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof childValues));
    EXPECT_NE(std::vector<uint32_t>(parentValues, parentValues + 4),
              std::vector<uint32_t>(childValues, childValues + 4));
}

TEST_F(ClockTest, TheWallClockCanBeFixedAndRestored) {
    engine::setWallClock([] { return std::time_t{1700000000}; });
    EXPECT_EQ(engine::wallClockNow(), 1700000000);
    engine::setWallClock(nullptr);
    // Readings taken before and after enclose the engine's answer, which avoids failing when a
    // second ticks over.
    const std::time_t before = std::time(nullptr);
    const std::time_t now = engine::wallClockNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

}  // namespace
