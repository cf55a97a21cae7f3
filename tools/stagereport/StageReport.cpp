// Flies stages with the autopilot and with the naive pilots and prints one CSV row per stage:
//   stage-report FIRST LAST SEEDS ASSET_DIR STORE_DIR > figures.csv
// A progress line goes to standard error while it runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/StageTrials.h"
#include "game/Autopilot.h"
#include "game/StageMechanics.h"

namespace {

// Long enough for the autopilot to reach any target of the table at its pace.
constexpr int kFrameLimit = 60 * 60 * 6;
// Each seed is flown once with every style here, so naive_runs is three times the number of seeds.
constexpr Autopilot::Style kNaiveStyles[] = {Autopilot::Style::HoldMiddle, Autopilot::Style::HugTop,
                                             Autopilot::Style::HugBottom};

// Gives "?" for a type that no mechanic has. The text goes into the CSV row without quotes, so a
// description containing a comma would shift the columns after it.
std::string describeMechanic(int type) {
    std::string text = "?";
    forEachStageMechanic([&](int each, auto, const char* description) {
        if (each == type) text = description;
    });
    return text;
}

// Accepts a whole number from 1 to 100000 and leaves out alone on failure. "12x" fails on the
// leftover text, an empty argument on its value of 0, and an overflowing one because strtol clamps
// it to a limit of long.
bool readCount(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 1 || value > 100000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 0, last = 0, seeds = 0;
    // The argument count is tested first, so argv is not read past its end.
    if (argc != 6 || !readCount(argv[1], first) || !readCount(argv[2], last) ||
        !readCount(argv[3], seeds) || last < first) {
        std::fprintf(stderr, "usage: stage-report FIRST LAST SEEDS ASSET_DIR STORE_DIR\n");
        return 2;
    }
    desktop::StageTrials trials;
    if (!trials.open(argv[4], argv[5])) {
        std::fprintf(stderr, "stage-report: the game did not launch\n");
        return 1;
    }
    std::printf(
        "stage,mechanic,description,target,autopilot_clears,autopilot_runs,frames_to_clear,"
        "tightest_room,naive_clears,naive_runs\n");
    for (int id = first; id <= last; ++id) {
        int clears = 0, naiveClears = 0, naiveRuns = 0;
        long framesToClear = 0;
        // Below zero means that no flight of this stage has reported a room yet.
        float tightest = -1.f;
        int mechanic = 0, target = 0;
        // Autopilot and naive pilots get the same seeds, so their clear counts can be compared.
        for (int seed = 1; seed <= seeds; ++seed) {
            std::fprintf(stderr, "\rstage %d of %d-%d, seed %d of %d   ", id, first, last, seed,
                         seeds);
            std::fflush(stderr);
            const desktop::TrialOutcome flown = trials.fly(id, static_cast<uint64_t>(seed),
                                                           Autopilot::Style::Avoiding, kFrameLimit);
            mechanic = flown.mechanic;
            target = flown.target;
            if (flown.cleared) {
                // Only cleared flights add their frames, as the average is taken over clears.
                ++clears;
                framesToClear += flown.frames;
            }
            // Negative rooms are passed over. Readings of -1, 12.5 and 8 leave 8.
            if (flown.tightestRoom >= 0.f && (tightest < 0.f || flown.tightestRoom < tightest))
                tightest = flown.tightestRoom;
            for (Autopilot::Style naive : kNaiveStyles) {
                ++naiveRuns;
                if (trials.fly(id, static_cast<uint64_t>(seed), naive, kFrameLimit).cleared)
                    ++naiveClears;
            }
        }
        // The average is a whole-number division: 5000 and 5001 frames give 5000. Without a clear
        // it prints -1 rather than dividing by zero.
        std::printf("%d,%d,%s,%d,%d,%d,%ld,%.1f,%d,%d\n", id, mechanic,
                    describeMechanic(mechanic).c_str(), target, clears, seeds,
                    clears > 0 ? framesToClear / clears : -1L, tightest, naiveClears, naiveRuns);
        // Written out per stage, so an interrupted run keeps the rows it has finished.
        std::fflush(stdout);
    }
    // The 20 blanks cover what is left of the longer progress line.
    std::fprintf(stderr, "\rstages %d-%d flown, %d seeds each%20s\n", first, last, seeds, "");
    return 0;
}
