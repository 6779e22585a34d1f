/*
 * Returns a record to its freshly constructed state, with every value zero.
 */
#include "Game/Shell/Rules/ScoreRecord.h"

void ScoreRecord::Reset()
{
    score = 0;
    kills = 0;
    counters[0] = counters[1] = counters[2] = 0;
}
