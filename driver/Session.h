// One run of the application on any port, without the port: launching it, ticking frames of
// 1/60 s from a fixed-step clock, running the replay script's commands as they fall due, the app
// leaving for the background and coming back, the autopilot, recording, and the failures a
// script can meet. The port (a desktop window, a browser page) owns input, drawing and
// screenshots, and lends them through the plain hooks of SessionPort.
//
// Each tick first runs the host's frame hook (HostCommandHooks.h), then the script commands due
// at that tick, then steps one engine frame unless the frame loop is stopped (in the background).
// A script's frames count from the tick it arrives at. A screenshot may hold the ticks (holdAt)
// until resume(), so a port can show exactly that frame; commands due at the same tick run after
// the hold. A failed command (a screenshot or a host command that cannot run) or a malformed
// line fails the session and ends it as a "quit" would. The wall clock, when fixed, moves 1/60 s
// per tick.
//
// Every touch of the session goes through queueTouch, so a recording misses none: the port's
// input, the autopilot's and the script's.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "driver/FixedStepClock.h"
#include "driver/ReplayScript.h"
#include "engine/Application.h"
#include "engine/Touch.h"
#include "engine/Types.h"

class Autopilot;

namespace driver {

class SessionRecorder;

// What the port does for the session; each hook may be left empty.
struct SessionPort {
    // A script's "screenshot FILE"; false (logged) when it could not be taken, which fails the
    // session.
    std::function<bool(const std::string& file)> screenshot;
    // Every finger the port's input holds down is cancelled: the app is leaving the screen.
    std::function<void()> cancelFingers;
    // After a tick's commands, before its frame is stepped.
    std::function<void()> beforeFrame;
    // The app is back from the background; run just before the application hears of it.
    std::function<void()> backInForeground;
    // A script's "quit" or a failed command; without a hook the session ends.
    std::function<void()> quit;
};

struct SessionSettings {
    // The first word of the session's log lines ("runner" gives "runner: ...").
    std::string logName = "runner";
    // The session ends before this tick.
    std::optional<uint64_t> frames;
    // The session ends once its script has run to its end (headless without a frame limit).
    bool endWithScript = false;
    // The autopilot flies the runs (attract mode) until playerTakesOver().
    bool autoplay = false;
    // "" records nothing; otherwise the session is written there as a replay script whose first
    // line is a comment with this header.
    std::string recordFile;
    std::string recordHeader;
    // The wall clock starts here (seconds since the epoch) and follows the ticks.
    std::optional<int64_t> startTime;
};

class Session {
  public:
    Session(engine::Application& app, SessionSettings settings, SessionPort port);
    // The scenes go with the session (the director is reset): a port's drawing backend must
    // outlive it.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the recording and launches the application, giving the director a view if the app
    // set none; false (logged) when either fails.
    bool launch();

    // The script to run from now, replacing the one before and ending a hold; `name` names it in
    // the log. A null stream runs none.
    void playScript(std::unique_ptr<std::istream> script, std::string name);
    // Drops the rest of the script.
    void endScript();
    bool scriptFinished();

    // The fixed-step clock starts afresh for a display refreshing every `displayInterval`
    // seconds (0 when unknown).
    void startClock(double displayInterval) { clock_ = FixedStepClock(displayInterval); }
    // Forgets the time gathered (the frame loop did not run for a while).
    void resetClock() { clock_.reset(); }
    // Adds real elapsed time and runs the ticks now due, stopping early when the session ends or
    // is held; answers how many were due.
    int advance(double elapsedSeconds);
    // Runs the commands due now and steps one frame. False when no frame was stepped: the session
    // is over (isOver) or held.
    bool tick();

    // Ends the session before its next tick.
    void stop() { over_ = true; }
    bool isOver() const { return over_; }
    // Writes the recording's end; false when the session failed (a command, the script or the
    // recording).
    bool finish();

    void queueTouch(engine::TouchPhase phase, int id, const engine::Vec2& point);
    // A real player pressed: the autopilot lifts its finger for good.
    void playerTakesOver();

    // Sends the app to the background or brings it back when it is not already there.
    void followActivity(bool wantsBackground);
    // Saying so in the log when it is already there.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

    // Holds the ticks at a screenshot named `name` until resume().
    void holdAt(std::string name) { heldAt_ = std::move(name); }
    // The name of the screenshot the ticks are held at; "" while they run.
    const std::string& heldAt() const { return heldAt_; }
    void resume() { heldAt_.clear(); }

    uint64_t getTicks() const { return ticks_; }

  private:
    void runDueCommands();
    // False when the command failed.
    bool runCommand(const ScriptCommand& command);
    bool reachedFrameLimit() const;
    void fail();

    engine::Application& app_;
    const SessionSettings settings_;
    const SessionPort port_;
    FixedStepClock clock_;
    // The script, read as the session goes; null without one. Its frames count from
    // scriptStart_.
    std::unique_ptr<std::istream> scriptStream_;
    std::unique_ptr<ReplayScriptReader> script_;
    std::string scriptName_;
    uint64_t scriptStart_ = 0;
    // The command running, taken off the script first so that it may replace or drop the script.
    ScriptCommand command_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::string heldAt_;
    uint64_t ticks_ = 0;
    bool inBackground_ = false;
    bool over_ = false;
    bool failed_ = false;
};

}  // namespace driver
