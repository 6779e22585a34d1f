#pragma once
// A capture-the-flag player's score: the base's values and six counters,
// captures first (the score limit counts captures), returns, defends and
// carrier kills among them.
#include <cstdint>

#include "Game/Shell/Rules/ScoreRecord.h"

class CtfScoreRecord : public ScoreRecord {
public:
    void Reset() override;
    Kind GetKind() const override { return kCaptureTheFlag; }

    int32_t captures = 0;
    int32_t words[2] = {0, 0};
    int32_t returns = 0;
    int32_t defends = 0;
    int32_t carrierKills = 0;
};

// The record as a capture-the-flag record (null for any other kind).
inline CtfScoreRecord* AsCtfRecord(ScoreRecord* record)
{
    return record && record->GetKind() == ScoreRecord::kCaptureTheFlag ? static_cast<CtfScoreRecord*>(record)
                                                                         : nullptr;
}
