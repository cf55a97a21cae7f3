// The phases of a run and which moves each allows: a table of move sequences, each with the
// answer of every move and where the run ends up.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/RunState.h"

namespace {

using Phase = RunState::Phase;

// Drives a fresh RunState through lists of moves and compares what it answers and where it ends
// up. A row of the table holds moves paired with expected answers, plus the state expected after
// the last one. The test body feeds the moves in order through one dispatch function, which turns
// an enum value into a call on the run, and then reads the run's queries. Rows share no state,
// because the body builds a new run for each of them.
enum class Move {
    Unplayable,
    Start,
    Pause,
    Resume,
    ScheduleClear,
    ClearDue,
    Die,
    Clear,
    OfferRevive,
    Revive,
    ResumeAfterRevive,
    ShowResult,
    Leave
};

// Pause, resume and leave always happen; they answer true.
bool apply(RunState& run, Move move) {
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a move is added to the enum.
    switch (move) {
        case Move::Unplayable:
            return run.markUnplayable();
        case Move::Start:
            return run.start();
        case Move::Pause:
            run.pause();
            return true;
        case Move::Resume:
            run.resume();
            return true;
        case Move::ScheduleClear:
            return run.scheduleClear();
        case Move::ClearDue:
            return run.clearFallsDue();
        case Move::Die:
            // Death and clear go through the same call; the flag says whether the run succeeded.
            // That is why a Clear after a Die is refused as a second end.
            return run.end(false);
        case Move::Clear:
            return run.end(true);
        case Move::OfferRevive:
            return run.showReviveOffer();
        case Move::Revive:
            return run.revive();
        case Move::ResumeAfterRevive:
            return run.resumeAfterRevive();
        case Move::ShowResult:
            return run.showResult();
        case Move::Leave:
            run.leave();
            return true;
    }
    // Reached only by a value outside the enum, since every enumerator returns inside the switch.
    return false;
}

struct Step {
    Move move;
    // The answer expected from the move. For Pause, Resume and Leave it has to be true even where
    // the phase stays put, as with Leave on an unplayable stage.
    bool taken;
};

// The fields after the steps describe the run once the last move is done; states in between show
// only through the answers. Rows are filled by position, so two swapped flags still compile.
struct Flow {
    const char* label;
    std::vector<Step> steps;
    Phase phase;
    bool started, over, paused, success;
    // Counts revives that were taken: a refused second one leaves it at 1.
    int revives;
};

// Lets GoogleTest print a failing row by its label. It must stay in the namespace of Flow to be
// found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Flow& f) {
    return out << f.label;
}

// Example: Start, ScheduleClear and Die are taken, so ClearDue answers false and the row ends in
// Dying, over, without success. Revive is accepted straight from Dying too, with no offer before
// it.
const Flow kFlows[] = {
    {"a fresh run waits behind its help", {}, Phase::Help, false, false, false, false, 0},
    {"a touch on the help starts it",
     {{Move::Start, true}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     0},
    {"a run starts once",
     {{Move::Start, true}, {Move::Start, false}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     0},
    {"a pause lays over play and gives it back",
     {{Move::Start, true}, {Move::Pause, true}, {Move::Resume, true}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     0},
    {"a paused run is still under way",
     {{Move::Start, true}, {Move::Pause, true}},
     Phase::Playing,
     true,
     false,
     true,
     false,
     0},
    {"a death is over but not yet shown",
     {{Move::Start, true}, {Move::Die, true}},
     Phase::Dying,
     true,
     true,
     false,
     false,
     0},
    {"a second end of the same run is refused",
     {{Move::Start, true}, {Move::Die, true}, {Move::Clear, false}},
     Phase::Dying,
     true,
     true,
     false,
     false,
     0},
    {"a clear is scheduled once and falls due in play",
     {{Move::Start, true},
      {Move::ScheduleClear, true},
      {Move::ScheduleClear, false},
      {Move::ClearDue, true},
      {Move::Clear, true},
      {Move::ShowResult, true}},
     Phase::Result,
     true,
     true,
     false,
     true,
     0},
    {"a death before the clear falls due drops the clear",
     {{Move::Start, true}, {Move::ScheduleClear, true}, {Move::Die, true}, {Move::ClearDue, false}},
     Phase::Dying,
     true,
     true,
     false,
     false,
     0},
    {"a dropped clear can be scheduled again after a revive",
     {{Move::Start, true},
      {Move::ScheduleClear, true},
      {Move::Die, true},
      {Move::ClearDue, false},
      {Move::OfferRevive, true},
      {Move::Revive, true},
      {Move::ResumeAfterRevive, true},
      {Move::ScheduleClear, true}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     1},
    {"the revive help is under way, so it can be paused",
     {{Move::Start, true},
      {Move::Die, true},
      {Move::OfferRevive, true},
      {Move::Revive, true},
      {Move::Pause, true}},
     Phase::ReviveHelp,
     true,
     false,
     true,
     false,
     1},
    {"one revive per run",
     {{Move::Start, true},
      {Move::Die, true},
      {Move::Revive, true},
      {Move::ResumeAfterRevive, true},
      {Move::Die, true},
      {Move::OfferRevive, true},
      {Move::Revive, false}},
     Phase::ReviveOffer,
     true,
     true,
     false,
     false,
     1},
    {"no revive once the result is shown",
     {{Move::Start, true}, {Move::Die, true}, {Move::ShowResult, true}, {Move::Revive, false}},
     Phase::Result,
     true,
     true,
     false,
     false,
     0},
    {"no revive while the run is on",
     {{Move::Start, true}, {Move::Revive, false}, {Move::ResumeAfterRevive, false}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     0},
    {"the result is shown once",
     {{Move::Start, true}, {Move::Die, true}, {Move::ShowResult, true}, {Move::ShowResult, false}},
     Phase::Result,
     true,
     true,
     false,
     false,
     0},
    {"a revive is offered only after a death",
     {{Move::Start, true}, {Move::OfferRevive, false}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     0},
    {"leaving from the pause ends the run and keeps the pause",
     {{Move::Start, true}, {Move::Pause, true}, {Move::Leave, true}, {Move::Die, false}},
     Phase::Left,
     true,
     true,
     true,
     false,
     0},
    {"leaving after the result keeps the result",
     {{Move::Start, true},
      {Move::Clear, true},
      {Move::ShowResult, true},
      {Move::Leave, true},
      {Move::ShowResult, false}},
     Phase::Result,
     true,
     true,
     false,
     true,
     0},
    {"an unplayable stage is over and never starts",
     {{Move::Unplayable, true}, {Move::Start, false}, {Move::Die, false}, {Move::Leave, true}},
     Phase::Unplayable,
     false,
     true,
     false,
     false,
     0},
    {"a started run cannot turn unplayable",
     {{Move::Start, true}, {Move::Unplayable, false}},
     Phase::Playing,
     true,
     false,
     false,
     false,
     0},
};

class RunStateFlowTest : public ::testing::TestWithParam<Flow> {};

TEST_P(RunStateFlowTest, EndsWhereItsMovesLeadIt) {
    const Flow& flow = GetParam();
    RunState run;
    // A wrong answer is reported with its index, but the remaining moves still run, so one early
    // mistake can bring further failures after it.
    for (size_t i = 0; i < flow.steps.size(); ++i)
        EXPECT_EQ(apply(run, flow.steps[i].move), flow.steps[i].taken) << "move " << i;
    EXPECT_EQ(run.phase(), flow.phase);
    EXPECT_EQ(run.isStarted(), flow.started);
    // Over covers more than the result: the table expects it in Dying, ReviveOffer, Result, Left
    // and Unplayable, but not in Help, Playing or ReviveHelp.
    EXPECT_EQ(run.isOver(), flow.over);
    // Pause is a flag beside the phase, not a phase: a paused run stays in Playing or ReviveHelp,
    // and leaving keeps the flag set.
    EXPECT_EQ(run.isPaused(), flow.paused);
    EXPECT_EQ(run.isSuccess(), flow.success);
    EXPECT_EQ(run.reviveCount(), flow.revives);
    // Derived from the phase instead of stored in the row, so leaving after the result must keep
    // Phase::Result for this to hold.
    EXPECT_EQ(run.isResultShown(), flow.phase == Phase::Result);
    EXPECT_EQ(run.isPlayable(), flow.phase != Phase::Unplayable);
}

// No name generator is given, so instances are numbered by their place in the table and a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Flows, RunStateFlowTest, ::testing::ValuesIn(kFlows));

}  // namespace
