// Every mechanic is playable: a steered run lasts and scores through the low and middle score
// bands, and a run that holds one height meets an obstacle and may be revived.
#include <gtest/gtest.h>

#include <string>

#include "SteeredRun.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"
#include "stages/Stage9Layer.h"

using namespace mechtest;

namespace {

struct MechanicCase {
    const char* name;
    MechanicFactory factory;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MechanicCase; a failure then shows the mechanic's name instead of raw bytes.
void PrintTo(const MechanicCase& c, std::ostream* os) {
    *os << c.name;
}

class SteeredRunTest : public MechanicFixture,
                       public ::testing::WithParamInterface<MechanicCase> {};

TEST_P(SteeredRunTest, ASteeredRunLastsAndScoresPastTheFirstScoreBand) {
    // The floor on frames checked below comes to 240 + 11 * 120 = 1560, which leaves room within
    // the 3000 frames given to a run.
    constexpr int kGoal = 12;
    for (uint64_t seed : {1u, 2u}) {
        SteeredRun run(GetParam().factory, seed);
        int runs = 0;
        const RunRecord record = run.search(kGoal, 3000, 2000, &runs);
        // The search also returns a run that merely ran out of frames without dying, so survival
        // alone does not prove that the goal was met; the score check does.
        EXPECT_FALSE(record.died) << "seed " << seed << ": best score " << record.score << " after "
                                  << runs << " runs";
        EXPECT_EQ(record.score, kGoal) << "seed " << seed;
        // Points never come faster than one per 120 frames once scoring has begun.
        EXPECT_GE(record.frames, 240 + (kGoal - 1) * 120) << "seed " << seed;
    }
}

TEST_P(SteeredRunTest, HoldingTheMiddleMeetsAnObstacle) {
    SteeredRun run(GetParam().factory, kSeed);
    // The single level is held throughout: level 4 gives 0.1 + 0.8 * 4 / 8 = 0.5 of the height. At
    // one point per 120 frames, 1000 points cannot be reached in 3000 frames, so only a death ends
    // this run early.
    const RunRecord record = run.play({SteeredRun::kLevels / 2}, 1000, 3000);
    ASSERT_TRUE(record.died);
    EXPECT_TRUE(record.revivable) << "an obstacle, not the bottom of the screen";
}

INSTANTIATE_TEST_SUITE_P(Mechanics, SteeredRunTest,
                         ::testing::Values(MechanicCase{"Stage2Layer", makeMechanic<Stage2Layer>},
                                           MechanicCase{"Stage3Layer", makeMechanic<Stage3Layer>},
                                           MechanicCase{"Stage5Layer", makeMechanic<Stage5Layer>},
                                           MechanicCase{"Stage6Layer", makeMechanic<Stage6Layer>},
                                           MechanicCase{"Stage7Layer", makeMechanic<Stage7Layer>},
                                           MechanicCase{"Stage8Layer", makeMechanic<Stage8Layer>},
                                           MechanicCase{"Stage9Layer", makeMechanic<Stage9Layer>},
                                           MechanicCase{"Stage10Layer",
                                                        makeMechanic<Stage10Layer>}),
                         [](const ::testing::TestParamInfo<MechanicCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique within the suite.
                             return std::string(info.param.name);
                         });

}  // namespace
