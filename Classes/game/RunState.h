// Where one run of a stage is, and every move between its phases:
//
//   Help -> Playing -> Dying -> Revive offer -> Revive help -> Playing -> ... -> Result
//
// A clear or a death with no revive to offer ends in Result.
// A pause lays over Playing or Revive help (and a clear on its way) and gives it back on resume,
// so it is kept beside the phase, not as one. A clear is due some time after the target is
// reached; a death in between drops it when it falls due. Leaving for the title ends the run
// wherever it was; a stage that no layer plays is over from the start.
#pragma once

class RunState {
  public:
    enum class Phase { Help, Playing, Dying, ReviveOffer, ReviveHelp, Result, Left, Unplayable };

    Phase phase() const { return current; }
    // The help layer was touched once (so a pause in the background is meant for the run).
    bool isStarted() const;
    // Ended by a death, a clear or the title, and not revived.
    bool isOver() const;
    bool isPaused() const { return paused; }
    bool isSuccess() const { return success; }
    bool isPlayable() const { return current != Phase::Unplayable; }
    int reviveCount() const { return revives; }
    bool isResultShown() const { return current == Phase::Result; }

    // Each move answers whether it was taken; a refused one changes nothing.
    bool markUnplayable();
    bool start();
    void pause() { paused = true; }
    void resume() { paused = false; }
    // The target was reached: true when no clear is on its way yet.
    bool scheduleClear();
    // The clear's delay ran out: true when the run is still on (no death came first).
    bool clearFallsDue();
    // A death or a clear; a second end of the same run is refused.
    bool end(bool cleared);
    bool showReviveOffer();
    // One revive per run, before the result.
    bool revive();
    bool resumeAfterRevive();
    bool showResult();
    void leave();

    // For the scene's plain setters: the nearest phase with the flag as given.
    void forceStarted(bool started);
    void forceOver(bool over);
    void forceSuccess(bool cleared) { success = cleared; }

  private:
    Phase current = Phase::Help;
    bool paused = false;
    bool clearOnItsWay = false;
    bool success = false;
    int revives = 0;
};
