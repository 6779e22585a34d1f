#pragma once
// A request that the next game update turns into a stacked level.
#include <cstdint>

#include "Engine/Core/Text/String.h"

struct LevelRequest {
    String name;
    int32_t visible = 1;
    int32_t update = 1;
    int32_t passUpdate = 0;
    int32_t drawBelow = 0;
    int32_t placeUnderTop = 0;
    String tag;

    void Reset() { *this = LevelRequest(); }
    bool IsPending() const { return !name.IsEmpty(); }
};

// A level request waiting in the queue (taken last in, first out).
struct QueuedLevelRequest {
    String name;
    uint8_t drawBelow = 0;
    uint8_t passUpdate = 0;
};
