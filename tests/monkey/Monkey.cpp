/*
 * Drives the app in process with random input, one frame at a time, and records what goes wrong.
 * When the queue planned_ is empty, chooseAction() draws an action and the plan functions queue
 * its touches and host reports with delays. frame() then executes what is due, lets steer() work
 * the flyer, steps the app and ends in afterFrame(), which probes the screen and runs the checks.
 * The next frame chooses and steers by that probed screen_. screenChanged() notes the saved counts
 * when the help screen opens, and checkFinishedRun() compares against them at the result. A
 * problem goes into report_ and play goes on.
 */
#include "Monkey.h"

#include <algorithm>
#include <sstream>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "game/GameScene.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "screens/StageScene.h"
#include "tutorial/TutorialLayer.h"
#include "tutorial/TutorialScene.h"

namespace monkey {
namespace {

// The monkey's own fingers are 0 to 5 (the rope flyer has its own).
constexpr int kStrayFinger = 5;
// Drawn each time the help or tutorial help screen comes up, so the answer holds for the run that
// follows, pauses included.
constexpr double kSteeredRunShare = 0.8;
// While the rope is flown, this share of the monkey's choices (one every 15 frames or so) does
// something else than wait.
constexpr double kDisturbSteeringShare = 1.0 / 60.0;
// A change of screen makes its own node check; this one catches growth on a screen that stays up
// for long.
constexpr int kNodeCheckEveryFrames = 600;
// Older events are dropped, which bounds both the memory and the text of the first problem.
constexpr size_t kTrailLength = 120;

// Takes an int because Op is private to Monkey and cannot be named here. The names stand in the
// order of the enum, so a new Op needs its name at the same place. A value outside the table gives
// "?" instead of a read out of bounds.
const char* opName(int op) {
    static const char* const names[] = {"nothing",
                                        "down",
                                        "move",
                                        "up",
                                        "cancel",
                                        "background",
                                        "foreground",
                                        "video available",
                                        "video unavailable",
                                        "video finish",
                                        "video close",
                                        "video length",
                                        "video watched to end",
                                        "ad rect splash",
                                        "ranking available"};
    return op >= 0 && op < static_cast<int>(sizeof names / sizeof names[0]) ? names[op] : "?";
}

}  // namespace

// The title counts print as -1 until the title has been shown. The first problem spans several
// lines, since it carries the trail and the log with it.
std::string MonkeyReport::summary() const {
    std::ostringstream out;
    out << "frames " << frames << " (+" << backgroundPumps << " host pumps in the background), "
        << screenChanges << " screen changes, " << screensEntered.size() << " screens:";
    for (const auto& [name, count] : screensEntered) out << " [" << name << "] x" << count;
    out << "\n  taps " << taps << " (" << buttonTaps << " on buttons), holds " << holds
        << ", drags " << drags << ", multi-touches " << multiTouches << ", background trips "
        << backgrounds << ", video reports " << videoReports << "\n  steered runs " << steeredRuns
        << ", finished runs " << runsFinished << ", clears " << clears << ", most live nodes "
        << maxLiveNodes << ", title live nodes first " << titleNodesFirst << " most "
        << titleNodesMost << ", stages offered " << stagesOffered
        << "\n  problems: " << problems.size();
    for (const std::string& p : problems) out << "\n  - " << p;
    return out.str();
}

// The app is held by reference and must outlive the monkey; the options are copied.
Monkey::Monkey(InProcessApp& app, const MonkeyOptions& options)
    : app_(app), options_(options), rng_(options.seed) {}

// Counts on from the frames already run, so a second call plays that many more. Background pumps
// do not count, so the loop may turn more often than `frames`; it gets on because a Foreground is
// either queued with the trip or planned by chooseAction().
void Monkey::run(uint64_t frames) {
    const uint64_t end = report_.frames + frames;
    while (report_.frames < end) frame();
}

// A delay counts calls of this function, in the background too, from the entry before it. Only the
// front entry is counted down: with Down at 0 and Up at 3, Down runs now, Up falls to 2, 1 and 0,
// and runs three frames later. An entry with delay 0 runs in the same frame as the one before it.
void Monkey::frame() {
    if (planned_.empty()) chooseAction();
    while (!planned_.empty() && planned_.front().delay <= 0) {
        // Copied, because pop_front() destroys the entry that front() refers to.
        const Planned next = planned_.front();
        planned_.pop_front();
        execute(next);
    }
    if (!planned_.empty()) --planned_.front().delay;

    steer();
    // Taken after the planned ops and before the step, so a frame in which the app leaves or comes
    // back is counted by its new state.
    const bool ran = !app_.isInBackground();
    app_.step();
    if (ran) {
        ++report_.frames;
    } else {
        ++report_.backgroundPumps;
    }
    afterFrame();
}

void Monkey::plan(int delay, Op op, int finger, const engine::Vec2& at) {
    planned_.push_back(Planned{delay, op, finger, at});
}

void Monkey::remember(const std::string& event) {
    trail_.push_back("frame " + std::to_string(report_.frames) + ": " + event);
    if (trail_.size() > kTrailLength) trail_.pop_front();
}

void Monkey::execute(const Planned& p) {
    // Waits and moves stay out of the trail, else one drag with its up to 30 moves would push out
    // older events that tell more.
    if (p.op != Op::Nothing && p.op != Op::Move) {
        std::ostringstream event;
        event << opName(static_cast<int>(p.op));
        if (p.op == Op::Down || p.op == Op::Up || p.op == Op::Cancel)
            event << " finger " << p.finger << " at (" << static_cast<int>(p.at.x) << ", "
                  << static_cast<int>(p.at.y) << ")";
        // From VideoLength on, `finger` carries a value that belongs in the trail. This rests on
        // the order of the enum: an op without a value must stand before VideoLength.
        if (p.op >= Op::VideoLength) event << " " << p.finger;
        remember(event.str());
    }
    switch (p.op) {
        case Op::Nothing:
            return;
        case Op::Down:
            app_.touch(engine::TouchPhase::Began, p.finger, p.at);
            // A repeated Down still goes to the app, but the finger is listed once.
            if (std::find(fingersDown_.begin(), fingersDown_.end(), p.finger) == fingersDown_.end())
                fingersDown_.push_back(p.finger);
            return;
        case Op::Move:
            app_.touch(engine::TouchPhase::Moved, p.finger, p.at);
            return;
        case Op::Up:
        case Op::Cancel:
            app_.touch(p.op == Op::Up ? engine::TouchPhase::Ended : engine::TouchPhase::Cancelled,
                       p.finger, p.at);
            // For a finger that is not listed, such as the stray one, this removes nothing.
            fingersDown_.erase(std::remove(fingersDown_.begin(), fingersDown_.end(), p.finger),
                               fingersDown_.end());
            return;
        case Op::Background:
            ++report_.backgrounds;
            app_.background();
            // Leaving cancels every finger that is down.
            fingersDown_.clear();
            // The flyer's finger is not in fingersDown_, so the flyer has to be told separately.
            flyer_.forgetFinger();
            return;
        case Op::Foreground:
            app_.foreground();
            return;
        case Op::VideoAvailable:
            ++report_.videoReports;
            desktop::JavaHost::setVideoAvailable(true);
            return;
        case Op::VideoUnavailable:
            ++report_.videoReports;
            desktop::JavaHost::setVideoAvailable(false);
            return;
        case Op::VideoFinish:
            ++report_.videoReports;
            desktop::JavaHost::finishVideo();
            return;
        case Op::VideoClose:
            ++report_.videoReports;
            desktop::JavaHost::closeVideo();
            return;
        case Op::VideoLength:
            desktop::JavaHost::setVideoLength(p.finger);
            return;
        case Op::VideoWatchedToEnd:
            desktop::JavaHost::setVideoWatchedToEnd(p.finger != 0);
            return;
        case Op::AdRectSplash:
            desktop::JavaHost::setCanAdRectSplashShow(p.finger != 0);
            return;
        case Op::RankingAvailable:
            desktop::JavaHost::setRankingAvailable(p.finger != 0);
            return;
    }
}

engine::Vec2 Monkey::randomPoint() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(std::uniform_real_distribution<float>(0.f, size.width)(rng_),
                        std::uniform_real_distribution<float>(0.f, size.height)(rng_));
}

// Runs only with an empty queue, and every path queues at least one entry. A plan that presses a
// finger also queues its lift, so two actions never overlap and the monkey's own fingers are up
// when the next one is chosen.
void Monkey::chooseAction() {
    if (app_.isInBackground()) {
        plan(between(1, 30), Op::Foreground);
        return;
    }
    const bool flying = steering_ && (screen_.stage || screen_.name == "tutorial play");
    // A wait here lasts 1 to 30 frames, so with one choice in 60 doing something else, a
    // disturbance comes about once in 900 to 1000 frames of flight.
    if (flying && !chance(kDisturbSteeringShare)) {
        plan(between(1, 30), Op::Nothing);
        return;
    }
    // Each bound is the sum of the shares so far: below 40 is a button tap (40 in 100), 40 to 57 a
    // wait (18 in 100). A roll of 87 fails < 84 and passes < 88, so it is a multi-touch. Changing
    // one share means moving the bounds after it.
    const int roll = between(0, 99);
    if (roll < 40) {
        planButtonTap();
    } else if (roll < 58) {
        plan(between(1, 60), Op::Nothing);
    } else if (roll < 70) {
        ++report_.taps;
        planTap(randomPoint(), between(0, 2));
    } else if (roll < 76) {
        planHold();
    } else if (roll < 84) {
        planDrag();
    } else if (roll < 88) {
        planMultiTouch();
    } else if (roll < 90) {
        planDoublePress();
    } else if (roll < 93) {
        planBackgroundTrip();
    } else if (roll < 98) {
        planVideoReport();
    } else {
        planHostSwitch();
    }
}

// The finger lifts where it went down, even after the small move. The delays add up, so a tap
// lasts 1 to 6 frames, or 2 to 7 with the move.
void Monkey::planTap(const engine::Vec2& at, int finger) {
    plan(0, Op::Down, finger, at);
    if (chance(0.2))
        plan(1, Op::Move, finger,
             at + engine::Vec2(static_cast<float>(between(-4, 4)),
                               static_cast<float>(between(-4, 4))));
    plan(between(1, 6), Op::Up, finger, at);
}

// Returns true once a tap on a stage button is planned. On false nothing has been queued, and
// planButtonTap() goes on to the ordinary targets.
bool Monkey::stageSelectFrontierTap() {
    StageScene* select = screen_.stageSelect;
    if (!select || screen_.name != "stage select") return false;
    const int offered = PrivateUserDefault::getTotalStages();
    // The highest unlocked id counts even if a lower one is locked; with none unlocked it stays 1.
    int highestUnlocked = 1;
    for (int id = 1; id <= offered; ++id) {
        if (PrivateUserDefault::getStageUnlocked(id)) highestUnlocked = id;
    }
    std::vector<engine::Vec2> choices;
    std::vector<engine::Vec2> unplayed;
    engine::ScrollView* view = select->getScrollView();
    // One stage past the highest unlocked is included, so a locked one can be tapped too: with 20
    // offered and 5 the highest unlocked, ids 1 to 6 are looked at. std::min keeps the id among
    // the stages offered.
    for (int id = 1; id <= std::min(offered, highestUnlocked + 1); ++id) {
        engine::MenuItem* button = select->getStageButton(id);
        if (!button || !view) continue;
        const engine::Size& size = button->getContentSize();
        const engine::Vec2 at =
            button->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
        // The button's centre is compared in the scroll view's own space, because a button
        // scrolled out of view still has a position but a tap there would fall outside the view.
        const engine::Vec2 local = view->convertToNodeSpace(at);
        const engine::Size& viewport = view->getViewSize();
        if (local.x < 0.f || local.y < 0.f || local.x > viewport.width || local.y > viewport.height)
            continue;
        choices.push_back(at);
        // Played is judged by mechanic, not by stage id: once "play 3" has been entered, every
        // stage of mechanic 3 stays out of `unplayed`.
        const int mechanic = StageManager::getInstance()->getStage(id).stage;
        if (PrivateUserDefault::getStageUnlocked(id) &&
            report_.screensEntered.count("play " + std::to_string(mechanic)) == 0)
            unplayed.push_back(at);
    }
    if (choices.empty()) return false;
    // Stages of a mechanic not played yet, else the newest: they open new screens.
    if (!unplayed.empty() && chance(0.5)) {
        planTap(unplayed[static_cast<size_t>(between(0, static_cast<int>(unplayed.size()) - 1))],
                0);
        return true;
    }
    // The choices are in rising order of id, so the last is the newest stage in view. It gets 0.6
    // outright plus its part of the even draw: with 6 choices 0.6 + 0.4 / 6, about two in three.
    const size_t pick = chance(0.6)
                            ? choices.size() - 1
                            : static_cast<size_t>(between(0, static_cast<int>(choices.size()) - 1));
    planTap(choices[pick], 0);
    return true;
}

// Each call counts as one tap, but as a button tap only if there was a button to aim at.
void Monkey::planButtonTap() {
    ++report_.taps;
    if (chance(0.5) && stageSelectFrontierTap()) {
        ++report_.buttonTaps;
        return;
    }
    findTapTargets(targets_);
    if (targets_.empty()) {
        planTap(randomPoint(), 0);
    } else {
        ++report_.buttonTaps;
        planTap(targets_[static_cast<size_t>(between(0, static_cast<int>(targets_.size()) - 1))],
                0);
    }
    // The dialogs that play a video: the host reports its end a little later.
    const std::string& name = screen_.name;
    // The end is queued without regard to which button the tap was aimed at, and its delay runs
    // from the lift of that tap.
    if (name == "stage lock" || name == "skin lock" || name == "revive")
        planVideoEnd(between(10, 90));
}

// `afterFrames` counts from the last entry already queued, not from now. Of 100 rolls, 65 finish
// the video, 25 close it and 10 take the app through the background.
void Monkey::planVideoEnd(int afterFrames) {
    const int roll = between(0, 99);
    if (roll < 65) {
        plan(afterFrames, Op::VideoFinish);
    } else if (roll < 90) {
        plan(afterFrames, Op::VideoClose);
    } else {
        // The video's activity covers the game: the app leaves, the video ends, the app comes back.
        plan(afterFrames, Op::Background);
        // frame() counts delays down in the background as well, so this report reaches the host
        // while the app is away.
        plan(between(1, 40), chance(0.7) ? Op::VideoFinish : Op::VideoClose);
        plan(between(1, 40), Op::Foreground);
    }
}

// Each small move is taken from the point first pressed, so the moves do not add up and the finger
// stays within 3 units of it on either axis.
void Monkey::planHold() {
    ++report_.holds;
    const int finger = between(0, 2);
    engine::Vec2 at = randomPoint();
    plan(0, Op::Down, finger, at);
    const int frames = between(10, 120);
    for (int moved = 0; moved < frames; moved += 15) {
        if (chance(0.3))
            plan(15, Op::Move, finger,
                 at + engine::Vec2(static_cast<float>(between(-3, 3)),
                                   static_cast<float>(between(-3, 3))));
    }
    plan(between(1, 15), Op::Up, finger, at);
}

// Seven drags in ten keep their x and go up or down by at most 420 units; the others end at a
// random point.
void Monkey::planDrag() {
    ++report_.drags;
    const int finger = between(0, 2);
    const engine::Vec2 from = randomPoint();
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    engine::Vec2 to = chance(0.7)
                          ? engine::Vec2(from.x, from.y + static_cast<float>(between(-420, 420)))
                          : randomPoint();
    // The end may lie up to 20 units outside the visible area. From y 50, a drag of -420 would end
    // at -370 and is cut to -20.
    to.x = std::clamp(to.x, -20.f, size.width + 20.f);
    to.y = std::clamp(to.y, -20.f, size.height + 20.f);
    const int steps = between(3, 30);
    plan(0, Op::Down, finger, from);
    for (int i = 1; i <= steps; ++i) {
        // t reaches 1 in the last step, so the moves end where the finger then lifts. Four steps
        // from y 100 to 300 pass 150, 200, 250 and 300.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        plan(between(1, 2), Op::Move, finger, from + (to - from) * t);
    }
    plan(between(0, 3), chance(0.1) ? Op::Cancel : Op::Up, finger, to);
}

void Monkey::planMultiTouch() {
    ++report_.multiTouches;
    const int count = between(2, 4);
    std::vector<int> fingers;
    std::vector<engine::Vec2> points;
    for (int i = 0; i < count; ++i) {
        // The ids run from 1 to 4 at most, which keeps kStrayFinger free to be the one that never
        // went down. Finger i + 1 belongs to points[i].
        fingers.push_back(i + 1);
        points.push_back(randomPoint());
        plan(between(0, 3), Op::Down, i + 1, points.back());
    }
    if (chance(0.1))
        plan(0, Op::Down, fingers.front(), randomPoint());  // a finger cannot go down twice
    if (chance(0.15))
        plan(between(0, 2), Op::Up, kStrayFinger, randomPoint());  // it never went down
    for (int round = between(0, 5); round > 0; --round) {
        const size_t i = static_cast<size_t>(between(0, count - 1));
        points[i] = points[i] + engine::Vec2(static_cast<float>(between(-30, 30)),
                                             static_cast<float>(between(-30, 30)));
        plan(between(0, 4), Op::Move, fingers[i], points[i]);
    }
    // Must come after the moves, which pair fingers[i] with points[i]. From here on a point is
    // found by the finger's id, not by its place in the list, so each finger lifts at its own last
    // point.
    std::shuffle(fingers.begin(), fingers.end(), rng_);
    for (int finger : fingers) {
        plan(between(0, 6), chance(0.1) ? Op::Cancel : Op::Up, finger,
             points[static_cast<size_t>(finger - 1)]);
    }
}

// The return is queued together with the departure, so chooseAction() does not run while this trip
// lasts. With a video report in between, the trip can take up to 30 + 180 pumps.
void Monkey::planBackgroundTrip() {
    plan(0, Op::Background);
    if (chance(0.3)) plan(between(1, 30), chance(0.6) ? Op::VideoFinish : Op::VideoClose);
    plan(between(1, 180), Op::Foreground);
}

// Sent without a look at the screen, so a finish or a close can come when no dialog has asked for
// a video.
void Monkey::planVideoReport() {
    const int roll = between(0, 99);
    if (roll < 45) {
        plan(0, Op::VideoAvailable);
    } else if (roll < 55) {
        plan(0, Op::VideoUnavailable);
    } else if (roll < 80) {
        plan(0, Op::VideoFinish);
    } else {
        plan(0, Op::VideoClose);
    }
}

// The value travels in the `finger` field; for the switches after VideoLength it is 1 or 0, which
// execute() turns into a bool.
void Monkey::planHostSwitch() {
    switch (between(0, 3)) {
        case 0:
            // 0: a video plays until it is finished or closed.
            plan(0, Op::VideoLength, chance(0.5) ? 0 : between(20, 240));
            return;
        case 1:
            plan(0, Op::VideoWatchedToEnd, chance(0.7) ? 1 : 0);
            return;
        case 2:
            plan(0, Op::AdRectSplash, chance(0.6) ? 1 : 0);
            return;
        default:
            plan(0, Op::RankingAvailable, chance(0.6) ? 1 : 0);
            return;
    }
}

void Monkey::planDoublePress() {
    // Two buttons pressed and let go in the same frames: only one of them may act.
    findTapTargets(targets_);
    // Falls back before counting, because planMultiTouch() counts itself.
    if (targets_.size() < 2) {
        planMultiTouch();
        return;
    }
    ++report_.multiTouches;
    const size_t first = static_cast<size_t>(between(0, static_cast<int>(targets_.size()) - 1));
    // Drawing from one target fewer and stepping over `first` gives two different buttons, each
    // other one equally likely. With 5 targets and first 2, a draw of 1 stays 1 and a draw of 2
    // becomes 3.
    size_t second = static_cast<size_t>(between(0, static_cast<int>(targets_.size()) - 2));
    if (second >= first) ++second;
    plan(0, Op::Down, 1, targets_[first]);
    plan(0, Op::Down, 2, targets_[second]);
    const int held = between(1, 4);
    plan(held, Op::Up, 1, targets_[first]);
    plan(chance(0.5) ? 0 : 1, Op::Up, 2, targets_[second]);
}

// Works on the screen probed after the last step. Outside a steered stage or tutorial the flyer is
// told to release, which covers both the end of a run and a run left to the random fingers.
void Monkey::steer() {
    if (app_.isInBackground()) return;
    if (steering_ && screen_.stage) {
        flyer_.fly(*screen_.stage);
    } else if (steering_ && screen_.name == "tutorial play" && screen_.tutorial &&
               screen_.tutorial->getTutorialLayer()) {
        flyer_.fly(*screen_.tutorial->getTutorialLayer());
    } else {
        flyer_.release();
    }
}

// The probe has to come before the checks, since they read screen_ and problem() puts its name in
// the report.
void Monkey::afterFrame() {
    const bool paused = engine::Director::getInstance().isPaused();
    if (paused != enginePaused_) {
        enginePaused_ = paused;
        remember(paused ? "the engine is paused" : "the engine is resumed");
    }
    screen_ = probeScreen();
    watch_.noteScreen(screen_);
    // The stay is compared for equality, not for "at least", so one long stay is reported once and
    // not in every frame after it.
    if (screen_.name != lastScreen_) {
        screenChanged();
    } else if (!app_.isInBackground() &&
               report_.frames - screenSince_ == static_cast<uint64_t>(options_.stuckFrames)) {
        problem("the screen has not changed for " + std::to_string(options_.stuckFrames) +
                " frames");
    }
    // Every finger the monkey lifted has lifted for the engine too: a finger it still believes down
    // takes no new touch with its id.
    if (!app_.isInBackground() && fingersDown_.empty() && !flyer_.isDown() && planned_.empty()) {
        // Looked at only with an empty queue, when no lift is still to come, and reported once per
        // monkey.
        const size_t down = engine::Director::getInstance().getActiveTouchCount();
        if (down != 0 && !stuckFingerReported_) {
            stuckFingerReported_ = true;
            problem("every finger has lifted, but the engine still holds " + std::to_string(down) +
                    " down");
        }
    }
    if (!app_.isInBackground()) {
        // These two screens can resume the engine themselves, so a frame spent on them sets the
        // count back to 0.
        const bool resumable = screen_.name == "pause" || screen_.name == "tutorial skip";
        pausedFrames_ =
            engine::Director::getInstance().isPaused() && !resumable ? pausedFrames_ + 1 : 0;
        // With a limit of 300, the 301st such frame in a row is reported. Pumps in the background
        // neither add to the count nor reset it.
        if (pausedFrames_ > options_.pausedFrames && !pausedReported_) {
            pausedReported_ = true;
            problem("the engine has stayed paused for " + std::to_string(pausedFrames_) +
                    " frames with nothing on screen to resume it");
        }
    }
    if (report_.frames % kNodeCheckEveryFrames == 0) {
        const int live = engine::Node::getLiveNodeCount();
        report_.maxLiveNodes = std::max(report_.maxLiveNodes, live);
        if (live > options_.liveNodeLimit) problem(std::to_string(live) + " live nodes");
    }
}

void Monkey::screenChanged() {
    // Kept because lastScreen_ is overwritten next, and the result check below needs to know where
    // the monkey came from.
    const std::string before = lastScreen_;
    lastScreen_ = screen_.name;
    remember("[" + screen_.name + "]" +
             (engine::Director::getInstance().isPaused() ? " (engine paused)" : ""));
    screenSince_ = report_.frames;
    ++report_.screenChanges;
    ++report_.screensEntered[screen_.name];

    const std::string& name = screen_.name;
    if (name == "help" || name == "tutorial help") {
        steering_ = chance(kSteeredRunShare);
        if (steering_) ++report_.steeredRuns;
    }
    if (name == "help" && screen_.game) {
        const int stage = screen_.game->getStageId();
        // The saved counts have to be read before the run ends; checkFinishedRun() measures the
        // result against them.
        runStart_ =
            RunStart{stage, PrivateUserDefault::getClearCount(stage),
                     PrivateUserDefault::getPlayCount(stage), PrivateUserDefault::getTotalScore()};
    }
    // Coming back to the result from the prompt splash shows the same run again, which must not be
    // counted or checked twice.
    if (name == "result" && before != "prompt splash") {
        ++report_.runsFinished;
        if (screen_.game && screen_.game->getIsSuccess()) ++report_.clears;
        checkFinishedRun();
    }

    std::vector<std::string> broken;
    watch_.check(broken);
    report_.stagesOffered = PrivateUserDefault::getTotalStages();
    for (const std::string& line : broken) problem(line);

    const int live = engine::Node::getLiveNodeCount();
    report_.maxLiveNodes = std::max(report_.maxLiveNodes, live);
    if (live > options_.liveNodeLimit) problem(std::to_string(live) + " live nodes");
    if (name == "title") {
        // Set before the comparison, so the first showing is its own base. If it held 300 nodes, a
        // slack of 40 lets 340 pass and reports 341.
        if (report_.titleNodesFirst < 0) report_.titleNodesFirst = live;
        report_.titleNodesMost = std::max(report_.titleNodesMost, live);
        if (live > report_.titleNodesFirst + options_.titleNodeSlack) {
            problem("the title holds " + std::to_string(live) + " live nodes, " +
                    std::to_string(report_.titleNodesFirst) + " when first shown");
        }
    }
}

// The result of a run has saved exactly that run: one more finished run in its stage, one more
// clear after a clear (with the next stage open), the run's score in the total and the best.
void Monkey::checkFinishedRun() {
    GameScene* game = screen_.game;
    // Without a snapshot for this very stage there is nothing to compare with, so the result is
    // passed over.
    if (!game || game->getStageId() != runStart_.stage) return;
    const int stage = runStart_.stage;
    const bool cleared = game->getIsSuccess();
    const int score = game->getScore();
    std::ostringstream what;
    // With 3 runs, 1 clear and a total of 500 at the start, a clear with 120 points must leave 4
    // runs, 2 clears, a total of 620 and a best of at least 120. A failure must leave the clears
    // at 1. Mismatches are gathered in one text, so a bad save makes one problem.
    if (PrivateUserDefault::getPlayCount(stage) != runStart_.plays + 1)
        what << " runs " << runStart_.plays << " -> " << PrivateUserDefault::getPlayCount(stage)
             << ";";
    if (PrivateUserDefault::getClearCount(stage) != runStart_.clears + (cleared ? 1 : 0))
        what << " clears " << runStart_.clears << " -> " << PrivateUserDefault::getClearCount(stage)
             << ";";
    if (cleared && !PrivateUserDefault::getStageUnlocked(stage + 1))
        what << " the next stage is still locked;";
    if (PrivateUserDefault::getTotalScore() != runStart_.totalScore + score)
        what << " total score " << runStart_.totalScore << " -> "
             << PrivateUserDefault::getTotalScore() << ";";
    if (PrivateUserDefault::getBestScoreWithStage(stage) < score)
        what << " best " << PrivateUserDefault::getBestScoreWithStage(stage) << ";";
    if (!what.str().empty()) {
        problem("the result of a " + std::string(cleared ? "clear" : "failure") + " of stage " +
                std::to_string(stage) + " with " + std::to_string(score) +
                " points saved:" + what.str());
    }
    // Back to stage 0, so the same snapshot is not used for a second result.
    runStart_ = RunStart{};
}

// Past the limit a problem is dropped without a trace in the report, so a full list may stand for
// more than it shows.
void Monkey::problem(const std::string& what) {
    if (report_.problems.size() >= options_.problemLimit) return;
    std::ostringstream line;
    line << "seed " << options_.seed << ", frame " << report_.frames << ", screen [" << screen_.name
         << "]: " << what;
    // Only the first problem gets the trail and the log, which keeps a report of many problems
    // readable.
    if (report_.problems.empty()) {
        line << "\n    the monkey's last deeds:";
        for (const std::string& event : trail_) line << "\n      " << event;
        line << "\n    last log lines:";
        const std::deque<std::string>& log = app_.recentLog();
        // The size is unsigned, so with 10 lines a plain size() - 15 would wrap to a huge index.
        // With 40 lines the last 15 start at 25.
        const size_t from = log.size() > 15 ? log.size() - 15 : 0;
        for (size_t i = from; i < log.size(); ++i) line << "\n      " << log[i];
    }
    report_.problems.push_back(line.str());
}

}  // namespace monkey
