// Where a run's leaderboard scores and achievements go: the host in the game, a recorder in the
// tests. Board and kind numbers are the host's to map onto its real boards and achievements.
#pragma once

class RunReports {
  public:
    virtual ~RunReports() = default;
    virtual void reportScore(int board, int value) = 0;
    virtual void reportAchievement(int kind, int level) = 0;
};
