#pragma once
// The records that raisers pass as the argument of causes whose kinds read
// it. Other arguments: "Name" and "TestPath" a text; "ModeChange" and
// "ParentModeChange" the name of the mode left (or none); "Focus",
// "Level." and "Platform" a pointer to an integer; "Drop" and "Dropped"
// the actor; "Collided" the contact record.
#include <cstdint>

// Cause 18 "Counter": a counter of the owner changed.
struct CounterCauseArgument {
    int32_t counter;  // from 1
    int32_t oldValue;
    int32_t newValue;
};

// Cause 7 "History": a history value changed, or was published once the
// level loaded (initial set).
struct HistoryCauseArgument {
    uint32_t valueId;
    int32_t value;
    int32_t initial;
};

// Cause 29 "MemU": a memory-unit job ended.
struct MemUCauseArgument {
    int32_t kindBit;    // 1 << job kind
    int32_t resultBit;  // 1 << (job result + 2)
};

// Cause 40 "Sound": a sound of a list finished.
struct SoundCauseArgument {
    int32_t first;     // 0 for an actor's list
    int32_t key;
    int32_t listKind;  // 0 actor, 1 level, 2 game
};

// Causes 3 "Tod" and 4 "Todr": the clock reading before the change.
struct TimeOfDayReading {
    float seconds;
    int32_t minute;
    int32_t hour;
    int32_t day;
};
