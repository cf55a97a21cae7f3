// One stage's record: which mechanic it uses, its target score and its mechanic's tuning number.
#pragma once

struct StageData {
    int id = 0;        // stage id, from 1
    int stage = 0;     // mechanic type, 1 to 10
    int score = 0;     // target score that clears the stage
    int option_1 = 0;  // the mechanic's tuning number
};
