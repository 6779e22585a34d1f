#pragma once
// A bag-tag player's score: the whole seconds it has carried the bag in all,
// counted by two running clocks, the whole carrying time and the current
// carry's. While the match runs, reaching the score limit finishes it.
#include "Game/Shell/Countdown.h"
#include "Game/Shell/Rules/ScoreRecord.h"

class BagHolder : public ScoreRecord {
public:
    BagHolder();

    Kind GetKind() const override { return kBagTag; }

    void StartTimers();
    // Both stopped; the current carry back to 0.
    void StopTimers();
    // Both advanced; the score the whole seconds carried, held against the
    // running mode's limit.
    void Update(float dt);

    float GetTotalTime() const { return total.elapsed; }
    float GetCurrentTime() const { return current.elapsed; }

    Countdown total;    // tag 1
    Countdown current;  // tag 0
};

// The record as a bag holder (null for any other kind).
inline BagHolder* AsBagHolder(ScoreRecord* record)
{
    return record && record->GetKind() == ScoreRecord::kBagTag ? static_cast<BagHolder*>(record) : nullptr;
}
