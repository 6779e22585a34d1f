#pragma once
// A multiplayer player's score in a match: the score the scoreboard sorts by
// and the score limit is compared with, the kills (one up per kill, one down
// per suicide) and three further counters for the scoreboard. The modes give
// every player one; the player owns it. Modes that count more derive from it
// and say so through their kind, so a record is only read as the kind it is.
#include <cstdint>

#include "Shared/World/Core/Game/WorldAlloc.h"

class ScoreRecord {
public:
    WORLD_ALLOCATED_CLASS

    enum Kind : int32_t { kPlain = 0, kCaptureTheFlag = 1, kPredator = 2, kBagTag = 3 };

    ScoreRecord() = default;
    virtual ~ScoreRecord() = default;
    ScoreRecord(const ScoreRecord&) = delete;
    ScoreRecord& operator=(const ScoreRecord&) = delete;

    // All five values 0.
    virtual void Reset();
    virtual Kind GetKind() const { return kPlain; }

    void SetScore(int32_t value) { score = value; }
    void AddScore(int32_t amount) { score += amount; }
    void SubtractScore(int32_t amount) { score -= amount; }
    int32_t GetScore() const { return score; }

    int32_t score = 0;
    int32_t kills = 0;
    int32_t counters[3] = {0, 0, 0};
};
