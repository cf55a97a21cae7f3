/*
 * Plays one stage for a set number of frames and checks that nodes and memory stop growing after
 * the warm-up. Each turn of run() looks at the screen, lets the flyer play or taps through a
 * pop-up, steps the app, and now and then takes a sample; judge() compares the peaks of the two
 * phases at the end. The app must already be launched. Problems are gathered in the report as
 * text, and nothing here stops the run early once the stage is built.
 */
#include "MechanicSoak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "RopeFlyer.h"
#include "ScreenProbe.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/GameScene.h"
#include "ports/jvm/JavaHost.h"
#include "screens/EndingLayer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__. The test
// is nested because a compiler without __has_feature could not parse it in one condition with
// defined().
#define TWINESTEP_SOAK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TWINESTEP_SOAK_UNDER_ASAN)
#define TWINESTEP_SOAK_HEAP_FROM_SANITIZER 1
// The sanitizer's own count (not every compiler ships its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace monkey {
namespace {

constexpr int kOutOfReachTarget = 1000000;
// The host's video ends this many frames after the revive disk is tapped.
constexpr int kVideoFrames = 20;

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
}

// The result's go-on button (a retry after a failure), or null.
const engine::Node* goOnButton(GameScene& game) {
    // Each lookup hands null on, so while the layer, panel or menu is not there act() taps nothing
    // and tries again on a later frame.
    const engine::Node* ending = game.getChildByTag(GameScene::kTagEndingLayer);
    const engine::Node* panel = ending ? ending->getChildByTag(EndingLayer::kTagPanel) : nullptr;
    const engine::Node* menu = panel ? panel->getChildByTag(EndingLayer::kTagGoOnMenu) : nullptr;
    return menu && !menu->getChildren().empty() ? menu->getChildren().front().get() : nullptr;
}

class Soak {
  public:
    Soak(InProcessApp& app, const SoakOptions& options) : app_(app), options_(options) {}

    SoakReport run() {
        engine::RefPtr<engine::Scene> scene = GameScene::createScene(1, GameScene::Start);
        if (!scene) {
            report_.problems.push_back("the stage could not be built");
            return report_;
        }
        engine::Director::getInstance().replaceScene(scene.get());
        // Held until run() returns, this reference would keep the first scene's nodes alive, and
        // counted, after a retry or another screen had replaced it.
        scene = nullptr;
        // With the defaults, 0.2 of 36000 is 7200: samples at frames 300 to 7200 set the baseline,
        // those from 7500 on are held against it.
        const uint64_t warmUp = static_cast<uint64_t>(options_.warmUpShare * options_.frames);
        while (report_.frames < options_.frames) {
            act();
            app_.step();
            ++report_.frames;
            // sampleEveryFrames is a divisor and must be at least 1. tap() also counts a frame, so
            // a multiple may be passed inside it; no sample is lost, as playing_ is false then.
            if (report_.frames % static_cast<uint64_t>(options_.sampleEveryFrames) == 0)
                sample(report_.frames <= warmUp);
        }
        judge();
        return report_;
    }

  private:
    void act() {
        const ScreenView screen = probeScreen();
        if (screen.name != lastScreen_) entered(screen);
        playing_ = screen.stage != nullptr;
        if (screen.stage) {
            flyer_.fly(*screen.stage);
            if (screen.game)
                report_.bestScore = std::max(report_.bestScore, screen.game->getScore());
            return;
        }
        flyer_.release();
        // Counts down ahead of the wait below, which returns early; otherwise the video's 20
        // frames would begin only once the 20 frames of waiting after the tap were over.
        if (videoIn_ > 0 && --videoIn_ == 0) desktop::JavaHost::finishVideo();
        if (waitFrames_ > 0) {
            --waitFrames_;
            return;
        }
        if (screen.name == "help" || screen.name == "revive help") {
            tap(engine::Vec2(engine::Director::getInstance().getVisibleSize().width / 2.f, 100.f));
        } else if (screen.name == "revive" && !diskTapped_) {
            std::vector<engine::Vec2> targets;
            findTapTargets(targets);
            // The disk comes first, then the skip button.
            if (!targets.empty()) tap(targets.front());
            // Keeps the disk from being tapped again on this screen; entered() clears it at the
            // next change.
            diskTapped_ = true;
            videoIn_ = kVideoFrames;
        } else if (screen.name == "result" && screen.game) {
            if (const engine::Node* button = goOnButton(*screen.game)) tap(centreOf(button));
        }
    }

    void entered(const ScreenView& screen) {
        if (screen.name == "help") ++report_.runs;
        // Counts a death only when play leads straight here. Play, revive, result is one death,
        // since the result then follows the revive screen; play, revive, revive help, play, result
        // is two.
        if ((screen.name == "revive" || screen.name == "result") && isPlay(lastScreen_))
            ++report_.deaths;
        if (screen.name == "revive help") ++report_.revives;
        lastScreen_ = screen.name;
        diskTapped_ = false;
        // Pop-ups fade in; a tap right away may come before their buttons take one.
        waitFrames_ = 30;
    }

    static bool isPlay(const std::string& name) { return name.rfind("play ", 0) == 0; }

    // Began and Ended fall in different frames: this one is stepped and counted here, and the
    // Ended is left for the step in run(). The wait gives the screen time to change before another
    // tap.
    void tap(const engine::Vec2& at) {
        app_.touch(engine::TouchPhase::Began, 0, at);
        app_.step();
        ++report_.frames;
        app_.touch(engine::TouchPhase::Ended, 0, at);
        waitFrames_ = 20;
    }

    // Pop-ups bring their own nodes and pictures: memory is compared during play only.
    void sample(bool warmingUp) {
        if (!playing_) return;
        const int nodes = engine::Node::getLiveNodeCount();
        const long resident = residentKb();
        const long heap = liveHeapKb();
        // -1 means no sample yet. The least spans both phases, so it is taken before the warm-up
        // branch returns.
        report_.nodesLeast = report_.nodesLeast < 0 ? nodes : std::min(report_.nodesLeast, nodes);
        if (warmingUp) {
            report_.warmUpNodesMost = std::max(report_.warmUpNodesMost, nodes);
            report_.warmUpResidentKb = std::max(report_.warmUpResidentKb, resident);
            report_.warmUpLiveHeapKb = std::max(report_.warmUpLiveHeapKb, heap);
            return;
        }
        report_.nodesMost = std::max(report_.nodesMost, nodes);
        report_.residentMostKb = std::max(report_.residentMostKb, resident);
        report_.liveHeapMostKb = std::max(report_.liveHeapMostKb, heap);
    }

    // Compares peak with peak, so one high sample is enough: with a slack of 80 and a warm-up peak
    // of 500 nodes, 580 passes and 581 is a problem. With no sample after the warm-up the later
    // peaks keep their starting values and nothing is reported.
    void judge() {
        if (report_.nodesMost > report_.warmUpNodesMost + options_.nodeSlack) {
            report_.problems.push_back("live nodes grew to " + std::to_string(report_.nodesMost) +
                                       " after at most " + std::to_string(report_.warmUpNodesMost) +
                                       " in the warm-up");
        }
        if (residentIsJudged() &&
            report_.residentMostKb > report_.warmUpResidentKb + options_.residentSlackKb) {
            report_.problems.push_back("resident memory grew to " +
                                       std::to_string(report_.residentMostKb) + " KiB from " +
                                       std::to_string(report_.warmUpResidentKb) + " KiB");
        }
        if (report_.liveHeapMostKb > report_.warmUpLiveHeapKb + options_.liveHeapSlackKb) {
            report_.problems.push_back("the live heap grew to " +
                                       std::to_string(report_.liveHeapMostKb) + " KiB from " +
                                       std::to_string(report_.warmUpLiveHeapKb) + " KiB");
        }
    }

    InProcessApp& app_;
    SoakOptions options_;
    SoakReport report_;
    RopeFlyer flyer_;
    std::string lastScreen_;
    int waitFrames_ = 0;
    int videoIn_ = 0;
    bool diskTapped_ = false;
    bool playing_ = false;
};

}  // namespace

std::string SoakReport::summary() const {
    std::ostringstream out;
    out << frames << " frames, " << runs << " runs, " << deaths << " deaths, " << revives
        << " revives, best score " << bestScore << "; live nodes " << nodesLeast << ".."
        << std::max(nodesMost, warmUpNodesMost) << " (warm-up at most " << warmUpNodesMost
        << "); resident at most " << warmUpResidentKb << " KiB in the warm-up, " << residentMostKb
        << " KiB later";
    // Still -1 if no warm-up sample was taken; the heap part is then left out.
    if (warmUpLiveHeapKb >= 0) {
        out << "; live heap " << warmUpLiveHeapKb << " KiB in the warm-up, at most "
            << liveHeapMostKb << " KiB later";
    }
    for (const std::string& problem : problems) out << "\n  - " << problem;
    return out.str();
}

bool residentIsJudged() {
#if defined(TWINESTEP_SOAK_HEAP_FROM_SANITIZER)
    return false;
#else
    return true;
#endif
}

// The first two fields of statm are total and resident size in pages, and the total is read just
// to get past it. With 4096-byte pages, 5000 resident pages give 20000 KiB.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long sizePages = 0, residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) return 0;
    return residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
}

long liveHeapKb() {
#if defined(TWINESTEP_SOAK_HEAP_FROM_SANITIZER)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // Large blocks that malloc maps on their own are counted in hblkhd and not in uordblks, so
    // both are needed. mallinfo2 has size_t fields, where the older mallinfo's int fields wrap on
    // big heaps.
    const struct mallinfo2 heap = ::mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
#endif
}

AppOptions soakAppOptions(int mechanic) {
    AppOptions options;
    options.seed = static_cast<uint64_t>(20261223 + mechanic);
    // This one row is the whole table, and stagesCleared stays 0, so the soak starts without saved
    // progress.
    options.stageTable = {StageData{1, mechanic, kOutOfReachTarget, 0}};
    return options;
}

// What is played comes from the stage table the app was launched with, so launch it with
// soakAppOptions() for the wanted mechanic first.
SoakReport soakMechanic(InProcessApp& app, const SoakOptions& options) {
    return Soak(app, options).run();
}

}  // namespace monkey
