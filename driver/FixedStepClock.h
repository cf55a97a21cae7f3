// Turns real time into a whole number of fixed simulation steps (1/60 s), so the game runs 60
// frames per simulated second whatever the display does. A frame time close to a whole number of
// display refreshes (within 2 ms, and within 15% of one refresh) counts as exactly that many,
// which keeps a 60 Hz display at one step per displayed frame despite timer jitter. After a long
// stall (a dragged window, a debugger) at most kMaxStepsPerAdvance steps run and the rest of the
// time is dropped.
#pragma once

namespace driver {

class FixedStepClock {
  public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr int kMaxStepsPerAdvance = 8;
    static constexpr double kSnapToleranceSeconds = 0.002;
    static constexpr double kSnapToleranceShare = 0.15;  // of one refresh interval

    // `displayInterval`: seconds per display refresh, 0 when unknown.
    explicit FixedStepClock(double displayInterval = 0.0);

    // Adds real elapsed time; answers how many steps are now due.
    int advance(double elapsedSeconds);
    // Forgets the time gathered (after a pause of the frame loop).
    void reset();

  private:
    double displayInterval_;
    double accumulated_;
};

}  // namespace driver
