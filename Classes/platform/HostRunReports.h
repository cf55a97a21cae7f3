// A run's reports handed to the app's Java side.
#pragma once

#include "progress/RunReports.h"

class HostRunReports : public RunReports {
  public:
    void reportScore(int board, int value) override;
    void reportAchievement(int kind, int level) override;
};
