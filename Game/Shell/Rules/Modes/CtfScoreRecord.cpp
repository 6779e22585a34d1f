/*
 * Zeroes the capture-the-flag counters, then lets the base reset its own values.
 */
#include "Game/Shell/Rules/Modes/CtfScoreRecord.h"

void CtfScoreRecord::Reset()
{
    captures = 0;
    words[0] = words[1] = 0;
    returns = 0;
    defends = 0;
    carrierKills = 0;
    ScoreRecord::Reset();
}
