#pragma once
// A predator match's score: the base's values and the predator kills (kills
// of the predator), which count four times.
#include <cstdint>

#include "Game/Shell/Rules/ScoreRecord.h"

class PredatorScoreRecord : public ScoreRecord {
public:
    // Only the predator kills: the base's values stay.
    void Reset() override { predatorKills = 0; }
    Kind GetKind() const override { return kPredator; }

    int32_t predatorKills = 0;
};

// The record as a predator record (null for any other kind).
inline PredatorScoreRecord* AsPredatorRecord(ScoreRecord* record)
{
    return record && record->GetKind() == ScoreRecord::kPredator ? static_cast<PredatorScoreRecord*>(record)
                                                                   : nullptr;
}
