/*
 * Hands each run report straight to NativeInterface, whose score call takes the value before the
 * board.
 */
#include "platform/HostRunReports.h"

#include "platform/NativeInterface.h"

using PlatformExt::NativeInterface;

void HostRunReports::reportScore(int board, int value) {
    NativeInterface::reportScoreAndroid(value, board);
}

void HostRunReports::reportAchievement(int kind, int level) {
    NativeInterface::reportAchievementAndroid(kind, level);
}
