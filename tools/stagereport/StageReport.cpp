// Flies stages with the autopilot, the human-like pilot and the naive pilots and prints one CSV
// row per stage:
//   stage-report FIRST LAST SEEDS ASSET_DIR STORE_DIR > figures.csv
// SEEDS is the autopilot's; the other pilots fly their own line-up (driver/StageTrials.h).
// With --runs first it flies the human-like pilot (SEEDS seeds, each with every reaction time)
// and the naive pilots and prints one row per run (the score it reached), for tuning targets:
//   stage-report --runs FIRST LAST SEEDS ASSET_DIR STORE_DIR > runs.csv
// A progress line goes to standard error while it runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/Autopilot.h"
#include "driver/StageTrials.h"
#include "game/StageMechanics.h"

namespace {

// Long enough for the autopilot to reach any target of the table at its pace.
constexpr int kFrameLimit = 60 * 60 * 6;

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

void progress(int id, int first, int last) {
    std::fprintf(stderr, "\rstage %d of %d-%d   ", id, first, last);
    std::fflush(stderr);
}

// Every human-like run of the stages, then every naive one, one row each.
void flyRuns(driver::StageTrials& trials, int first, int last, int seeds) {
    std::printf("stage,mechanic,pilot,seed,reaction_frames,score,frames,died\n");
    const auto print = [](int id, const char* pilot, int seed, int reaction,
                          const driver::TrialOutcome& flown) {
        std::printf("%d,%d,%s,%d,%d,%d,%d,%d\n", id, flown.mechanic, pilot, seed, reaction,
                    flown.score, flown.frames, flown.died ? 1 : 0);
    };
    for (int id = first; id <= last; ++id) {
        progress(id, first, last);
        for (int seed = 1; seed <= seeds; ++seed) {
            for (int reaction : driver::kHumanReactionFrames) {
                print(id, "human", seed, reaction,
                      trials.fly(id, static_cast<uint64_t>(seed), Autopilot::Style::HumanLike,
                                 kFrameLimit, driver::humanHabits(reaction)));
            }
        }
        for (int seed = 1; seed <= driver::kNaiveSeeds; ++seed) {
            int pilot = 0;
            for (const driver::NaivePilot& naive : driver::kNaivePilots) {
                const std::string name = "naive-" + std::to_string(pilot++);
                print(id, name.c_str(), seed, 0,
                      trials.fly(id, static_cast<uint64_t>(seed), naive.style, kFrameLimit,
                                 driver::naiveHabits(naive)));
            }
        }
        std::fflush(stdout);
    }
}

struct StageFigures {
    int mechanic = 0, target = 0;
    int clears = 0;
    long framesToClear = 0;
    float tightest = -1.f;
    int humanClears = 0, humanRuns = 0, humanDeaths = 0;
    long humanFrames = 0, humanPoints = 0;
    int naiveClears = 0, naiveRuns = 0;
    // The most of the target any naive run reached, in per cent.
    int naiveBestPercent = 0;
};

StageFigures flyStage(driver::StageTrials& trials, int id, int seeds) {
    StageFigures f;
    for (int seed = 1; seed <= seeds; ++seed) {
        const driver::TrialOutcome flown =
            trials.fly(id, static_cast<uint64_t>(seed), Autopilot::Style::Avoiding, kFrameLimit);
        f.mechanic = flown.mechanic;
        f.target = flown.target;
        if (flown.cleared) {
            ++f.clears;
            f.framesToClear += flown.frames;
        }
        if (flown.tightestRoom >= 0.f && (f.tightest < 0.f || flown.tightestRoom < f.tightest))
            f.tightest = flown.tightestRoom;
    }
    for (int seed = 1; seed <= driver::kHumanSeeds; ++seed) {
        for (int reaction : driver::kHumanReactionFrames) {
            const driver::TrialOutcome flown =
                trials.fly(id, static_cast<uint64_t>(seed), Autopilot::Style::HumanLike,
                           kFrameLimit, driver::humanHabits(reaction));
            ++f.humanRuns;
            if (flown.cleared) ++f.humanClears;
            if (flown.died) ++f.humanDeaths;
            f.humanFrames += flown.frames;
            f.humanPoints += flown.score;
        }
    }
    for (int seed = 1; seed <= driver::kNaiveSeeds; ++seed) {
        for (const driver::NaivePilot& naive : driver::kNaivePilots) {
            const driver::TrialOutcome flown =
                trials.fly(id, static_cast<uint64_t>(seed), naive.style, kFrameLimit,
                           driver::naiveHabits(naive));
            ++f.naiveRuns;
            if (flown.cleared) ++f.naiveClears;
            if (flown.target > 0)
                f.naiveBestPercent = std::max(
                    f.naiveBestPercent, 100 * std::min(flown.score, flown.target) / flown.target);
        }
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const bool runs = argc > 1 && std::strcmp(argv[1], "--runs") == 0;
    if (runs) {
        --argc;
        ++argv;
    }
    int first = 0, last = 0, seeds = 0;
    if (argc != 6 || !readCount(argv[1], first) || !readCount(argv[2], last) ||
        !readCount(argv[3], seeds) || last < first) {
        std::fprintf(stderr, "usage: stage-report [--runs] FIRST LAST SEEDS ASSET_DIR STORE_DIR\n");
        return 2;
    }
    driver::StageTrials trials;
    if (!trials.open(argv[4], argv[5])) {
        std::fprintf(stderr, "stage-report: the game did not launch\n");
        return 1;
    }
    if (runs) {
        flyRuns(trials, first, last, seeds);
        std::fprintf(stderr, "\rstages %d-%d flown%20s\n", first, last, "");
        return 0;
    }
    std::printf(
        "stage,mechanic,description,target,autopilot_clears,autopilot_runs,frames_to_clear,"
        "tightest_room,human_clears,human_runs,human_frames,human_points,human_deaths,"
        "naive_clears,naive_runs,naive_best_percent\n");
    for (int id = first; id <= last; ++id) {
        progress(id, first, last);
        const StageFigures f = flyStage(trials, id, seeds);
        std::printf("%d,%d,%s,%d,%d,%d,%ld,%.1f,%d,%d,%ld,%ld,%d,%d,%d,%d\n", id, f.mechanic,
                    describeMechanic(f.mechanic).c_str(), f.target, f.clears, seeds,
                    f.clears > 0 ? f.framesToClear / f.clears : -1L, f.tightest, f.humanClears,
                    f.humanRuns, f.humanFrames, f.humanPoints, f.humanDeaths, f.naiveClears,
                    f.naiveRuns, f.naiveBestPercent);
        std::fflush(stdout);
    }
    std::fprintf(stderr, "\rstages %d-%d flown, %d seeds each%20s\n", first, last, seeds, "");
    return 0;
}
