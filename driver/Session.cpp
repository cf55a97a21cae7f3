/*
 * Drives the application tick by tick, with ticks_ as the one count against which script frames,
 * the frame limit, the recording and the fixed wall clock are measured. After launch, a caller
 * feeds real time to advance or calls tick directly, and script commands act through the same
 * queueTouch and background methods that callers use. over_ ends the ticks, heldAt_ pauses them,
 * and failed_ decides what finish answers.
 */
#include "driver/Session.h"

#include <ctime>
#include <utility>

#include "driver/Autopilot.h"
#include "driver/HostCommandHooks.h"
#include "driver/SessionRecorder.h"
#include "driver/TickWallClock.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace driver {
namespace {

constexpr const char* kFallbackTitle = "Twinestep";

engine::Director& director() {
    return engine::Director::getInstance();
}

}  // namespace

Session::Session(engine::Application& app, SessionSettings settings, SessionPort port)
    : app_(app), settings_(std::move(settings)), port_(std::move(port)) {
    if (settings_.autoplay) {
        autopilot_ = std::make_unique<Autopilot>();
        autopilot_->setAttractMode(true);
        // The autopilot's touches take the queueTouch route so that they are recorded like the
        // others. The callback holds this, which works because the session owns the autopilot and
        // cannot be copied.
        autopilot_->setTouchSink(
            [this](engine::TouchPhase phase, int id, const engine::Vec2& point) {
                queueTouch(phase, id, point);
            });
    }
    if (!settings_.recordFile.empty())
        recorder_ = std::make_unique<SessionRecorder>(settings_.recordFile, settings_.recordHeader);
    if (settings_.startTime) {
        installTickWallClock(static_cast<std::time_t>(*settings_.startTime),
                             [this] { return ticks_; });
    }
}

Session::~Session() {
    // Done in the body, while the members still exist and the fixed clock is still installed, so
    // code run by the reset finds both.
    director().reset();
    // The installed clock reads ticks_ through this and must not stay behind once the session is
    // gone.
    if (settings_.startTime) engine::setWallClock(nullptr);
}

bool Session::launch() {
    // Checked before the application starts, so a run that cannot be recorded never begins. The
    // recorder has already logged the reason.
    if (recorder_ && !recorder_->isOpen()) return false;
    if (!app_.applicationDidFinishLaunching()) {
        engine::log("%s: the application did not launch (see the lines above)",
                    settings_.logName.c_str());
        return false;
    }
    if (!director().getView()) director().setView(engine::View::create(kFallbackTitle));
    return true;
}

void Session::playScript(std::unique_ptr<std::istream> script, std::string name) {
    // The reader goes before the stream it reads.
    script_.reset();
    scriptStream_ = std::move(script);
    if (scriptStream_) script_ = std::make_unique<ReplayScriptReader>(*scriptStream_);
    scriptName_ = std::move(name);
    // Makes script frames relative: for a script arriving at tick 100, a command at frame 5 falls
    // due at tick 105.
    scriptStart_ = ticks_;
    heldAt_.clear();
}

// Keeps the order of playScript, reader before stream. It may be called from within a running
// command, since that command is a copy in command_.
void Session::endScript() {
    script_.reset();
    scriptStream_.reset();
}

bool Session::scriptFinished() {
    return !script_ || !script_->peek();
}

// The conditions are tested before each tick because a tick can itself end or hold the session.
// With three steps due and a hold in the first, one tick is entered and 3 is still returned.
int Session::advance(double elapsedSeconds) {
    const int steps = clock_.advance(elapsedSeconds);
    for (int i = 0; i < steps && !over_ && heldAt_.empty(); ++i) tick();
    return steps;
}

// ticks_ counts completed ticks, so a limit of 3 runs ticks 0, 1 and 2, and a limit of 0 runs
// none.
bool Session::reachedFrameLimit() const {
    return settings_.frames && ticks_ >= *settings_.frames;
}

void Session::runDueCommands() {
    // Everything is tested again for each command, as the last one may have ended the session, set
    // a hold, or replaced or dropped the script.
    while (!over_ && heldAt_.empty() && script_) {
        const ScriptCommand* due = script_->peek();
        if (!due || due->frame + scriptStart_ > ticks_) break;
        command_ = *due;
        script_->pop();
        if (!runCommand(command_)) fail();
    }
}

bool Session::tick() {
    runFrameHook();
    runDueCommands();
    // ticks_ has not moved, so after resume() the same tick is entered again, frame hook included,
    // and the commands still due run then.
    if (!heldAt_.empty()) return false;
    // The failed_ test keeps the error from being logged on every later tick when a quit hook does
    // not end the session at once.
    if (script_ && !script_->ok() && !failed_) {
        // Checked before the run, so the file changed under it.
        engine::log("%s: script \"%s\", %s", settings_.logName.c_str(), scriptName_.c_str(),
                    script_->getError().c_str());
        fail();
    }
    // Setting over_ for the frame limit too lets a caller tell an ended session from a held one
    // after tick returns false.
    if (over_ || reachedFrameLimit()) {
        over_ = true;
        return false;
    }
    if (port_.beforeFrame) port_.beforeFrame();
    // Comes after the due commands, so the last one still takes effect, but the frame of that tick
    // is not stepped.
    if (settings_.endWithScript && scriptFinished()) {
        over_ = true;
        return false;
    }
    if (autopilot_ && director().isAnimating()) autopilot_->beforeFrame();
    if (director().isAnimating())
        director().stepFrame();
    else
        engine::flushLog();  // no frame to flush the lines of a stopped loop
    // Counts even while the frame loop is stopped; otherwise a script's "foreground" command would
    // never fall due.
    ++ticks_;
    return true;
}

bool Session::finish() {
    if (recorder_ && !recorder_->finish(ticks_)) failed_ = true;
    return !failed_;
}

// The touch is recorded under the tick about to be stepped, so a replay queues it ahead of the
// same frame.
void Session::queueTouch(engine::TouchPhase phase, int id, const engine::Vec2& point) {
    director().queueTouch(phase, id, point);
    if (recorder_) recorder_->touch(ticks_, phase, id, point);
}

void Session::playerTakesOver() {
    if (!autopilot_ || autopilot_->hasHandedOver()) return;
    autopilot_->handOver();
    engine::log("%s: a player took over from the autopilot", settings_.logName.c_str());
}

// Acts only on a change, so a port can report the same state repeatedly without filling the log.
void Session::followActivity(bool wantsBackground) {
    if (wantsBackground && !inBackground_)
        enterBackground();
    else if (!wantsBackground && inBackground_)
        enterForeground();
}

void Session::enterBackground() {
    // Comes before the state change and the recording, so touches cancelled by the hook are
    // recorded ahead of the "background" line. It also runs when the app is already in the
    // background.
    if (port_.cancelFingers) port_.cancelFingers();
    if (inBackground_) {
        engine::log("%s: the application is already in the background", settings_.logName.c_str());
        return;
    }
    inBackground_ = true;
    if (recorder_) recorder_->background(ticks_);
    app_.applicationDidEnterBackground();
}

void Session::enterForeground() {
    if (!inBackground_) {
        engine::log("%s: the application is already in the foreground", settings_.logName.c_str());
        return;
    }
    inBackground_ = false;
    if (recorder_) recorder_->foreground(ticks_);
    if (port_.backInForeground) port_.backInForeground();
    app_.applicationWillEnterForeground();
}

bool Session::runCommand(const ScriptCommand& command) {
    switch (command.action) {
        case ScriptAction::Touch:
            queueTouch(command.phase, command.touchId, command.point);
            return true;
        case ScriptAction::Background:
            enterBackground();
            return true;
        case ScriptAction::Foreground:
            enterForeground();
            return true;
        case ScriptAction::Screenshot:
            if (recorder_) recorder_->screenshot(ticks_, command.file);
            // Without a screenshot hook the command counts as done and does not fail the session.
            return !port_.screenshot || port_.screenshot(command.file);
        case ScriptAction::Quit:
            if (port_.quit)
                port_.quit();
            else
                stop();
            return true;
        case ScriptAction::Host:
            if (recorder_) recorder_->host(ticks_, command.host);
            if (runHostCommand(command.host)) return true;
            engine::log("%s: script line %d: \"%s\" cannot run", settings_.logName.c_str(),
                        command.line, hostCommandName(command.host));
            return false;
    }
    return false;
}

void Session::fail() {
    // Set before the hook runs, so a hook that calls finish() already gets the failure.
    failed_ = true;
    if (port_.quit)
        port_.quit();
    else
        stop();
}

}  // namespace driver
