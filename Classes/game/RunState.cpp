/*
 * Guards the moves of a run by checking the current phase before changing it. Most moves accept
 * one or two phases, and isOver() decides whether an end or a due clear still counts. A clear
 * passes through scheduleClear(), clearFallsDue() and then end(true), which records the success.
 */
#include "game/RunState.h"

bool RunState::isStarted() const {
    return current != Phase::Help && current != Phase::Unplayable;
}

bool RunState::isOver() const {
    switch (current) {
        case Phase::Dying:
        case Phase::ReviveOffer:
        case Phase::Result:
        case Phase::Left:
        case Phase::Unplayable:
            return true;
        case Phase::Help:
        case Phase::Playing:
        // Counts as running, so end() is accepted here as well.
        case Phase::ReviveHelp:
            return false;
    }
    return false;
}

bool RunState::markUnplayable() {
    if (current != Phase::Help) return false;
    current = Phase::Unplayable;
    return true;
}

bool RunState::start() {
    if (current != Phase::Help) return false;
    current = Phase::Playing;
    return true;
}

bool RunState::scheduleClear() {
    if (clearOnItsWay) return false;
    clearOnItsWay = true;
    return true;
}

bool RunState::clearFallsDue() {
    // Released even when the run is over, so a revived run can schedule a clear again.
    clearOnItsWay = false;
    return !isOver();
}

bool RunState::end(bool cleared) {
    if (isOver()) return false;
    current = Phase::Dying;
    success = cleared;
    return true;
}

bool RunState::showReviveOffer() {
    if (current != Phase::Dying) return false;
    current = Phase::ReviveOffer;
    return true;
}

bool RunState::revive() {
    // The offer may be skipped, but the count is never reset, so a second revive is refused.
    if ((current != Phase::Dying && current != Phase::ReviveOffer) || revives != 0) return false;
    current = Phase::ReviveHelp;
    revives += 1;
    return true;
}

bool RunState::resumeAfterRevive() {
    if (current != Phase::ReviveHelp) return false;
    current = Phase::Playing;
    return true;
}

bool RunState::showResult() {
    if (current == Phase::Result) return false;
    current = Phase::Result;
    return true;
}

void RunState::leave() {
    // Already over for good; the result and an unplayable stage keep what they refuse.
    if (current == Phase::Result || current == Phase::Unplayable) return;
    current = Phase::Left;
}

void RunState::forceStarted(bool started) {
    // A flag that already agrees leaves the phase alone: true during Dying stays Dying.
    if (started == isStarted()) return;
    current = started ? Phase::Playing : Phase::Help;
}

void RunState::forceOver(bool over) {
    if (over == isOver()) return;
    // Only the phase moves; success and the revive count keep their values.
    current = over ? Phase::Dying : Phase::Playing;
}
