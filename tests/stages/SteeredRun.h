// Steered runs of a whole mechanic. A plan gives one target height per stretch of frames; each
// frame the head is steered towards its stretch's target. The search plays fresh seeded runs
// from the start and, after a death, tries other heights for the stretch that led to it, then
// for the stretches before (depth first), until a run reaches the wanted score.
#pragma once

#include <algorithm>
#include <vector>

#include "MechanicTestSupport.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/SteeringBot.h"

namespace mechtest {

using MechanicFactory = engine::RefPtr<StageLayer> (*)(StageDelegate*);

template <class Mechanic>
engine::RefPtr<StageLayer> makeMechanic(StageDelegate* stageDelegate) {
    return Mechanic::create(stageDelegate);
}

struct RunRecord {
    bool died = false;
    bool revivable = false;
    int frames = 0;
    int score = 0;
};

class SteeredRun {
  public:
    static constexpr int kLevels = 9;
    static constexpr int kStretchFrames = 20;
    // A death is blamed on the stretch this many frames before it.
    static constexpr int kBlameLag = 40;

    SteeredRun(MechanicFactory factory, uint64_t seed) : factory_(factory), seed_(seed) {}

    static float levelHeight(int level) {
        return kHeight * (0.1f + 0.8f * static_cast<float>(level) / (kLevels - 1));
    }
    // The target height of `frame` under the plan `levels`.
    static float planHeight(const std::vector<int>& levels, int frame) {
        if (levels.empty()) return levelHeight(kLevels / 2);
        const size_t stretch = static_cast<size_t>(frame / kStretchFrames);
        return levelHeight(levels[std::min(stretch, levels.size() - 1)]);
    }

    // One fresh run with `levels` (the last one is held once the plan runs out).
    RunRecord play(const std::vector<int>& levels, int goalScore, int maxFrames) const {
        engine::Director& director = engine::Director::getInstance();
        RecordingStageDelegate stageDelegate;
        RunRecord record;
        director.reset();
        {
            engine::RefPtr<engine::Scene> scene = engine::Scene::create();
            director.runWithScene(scene.get());
            testsupport::loadPlayFrames();
            engine::seedRandom(seed_);
            engine::RefPtr<engine::Node> gameLayer = engine::Node::create();
            scene->addChild(gameLayer.get(), 1, 1);
            engine::RefPtr<StageLayer> layer = factory_(&stageDelegate);
            if (layer) {
                gameLayer->addChild(layer.get(), 2, 2);
                layer->gameStart();
                testsupport::SteeringBot bot;
                for (int frame = 0; frame < maxFrames; ++frame) {
                    bot.steer(*layer, planHeight(levels, frame));
                    director.stepFrame();
                    record.frames = frame + 1;
                    record.score = stageDelegate.score;
                    if (!stageDelegate.endGames.empty()) {
                        record.died = true;
                        record.revivable = stageDelegate.endGames.front();
                        break;
                    }
                    if (stageDelegate.score >= goalScore) break;
                }
            }
            // The stage goes with the scene, before the delegate it reports to.
            director.reset();
        }
        return record;
    }

    // Searches for a run that reaches `goalScore`; answers the best run seen, and its plan in
    // `plan` when given.
    RunRecord search(int goalScore, int maxFrames, int maxRuns, int* runsUsed = nullptr,
                     std::vector<int>* plan = nullptr) {
        std::vector<int> choices;
        RunRecord best;
        for (int run = 1; run <= maxRuns; ++run) {
            if (runsUsed) *runsUsed = run;
            const std::vector<int> levels = levelsOf(choices);
            const RunRecord record = play(levels, goalScore, maxFrames);
            if (record.score > best.score ||
                (record.score == best.score && record.frames > best.frames)) {
                best = record;
                if (plan) *plan = levels;
            }
            if (!record.died) {
                if (plan) *plan = levels;
                return record;
            }
            const int blamed = std::max(0, (record.frames - kBlameLag) / kStretchFrames);
            choices.resize(static_cast<size_t>(blamed) + 1, 0);
            if (!nextChoice(choices)) break;
        }
        return best;
    }

  private:
    // Choice c moves the level by 0, +1, -1, +2, -2, ... from the stretch before.
    static int offsetOf(int choice) { return choice % 2 == 1 ? (choice + 1) / 2 : -(choice / 2); }
    static constexpr int kChoices = 2 * (kLevels - 1) + 1;

    static std::vector<int> levelsOf(const std::vector<int>& choices) {
        std::vector<int> levels;
        int level = kLevels / 2;
        for (int choice : choices) {
            level += offsetOf(choice);
            levels.push_back(level);
        }
        return levels;
    }
    static bool valid(const std::vector<int>& choices) {
        for (int level : levelsOf(choices)) {
            if (level < 0 || level >= kLevels) return false;
        }
        return true;
    }
    // The next plan in depth-first order; false when every plan has been tried.
    static bool nextChoice(std::vector<int>& choices) {
        while (!choices.empty()) {
            ++choices.back();
            if (choices.back() >= kChoices) {
                choices.pop_back();
                continue;
            }
            if (valid(choices)) return true;
        }
        return false;
    }

    MechanicFactory factory_;
    uint64_t seed_;
};

}  // namespace mechtest
