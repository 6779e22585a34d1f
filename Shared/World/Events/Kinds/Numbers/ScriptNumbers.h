#pragma once
// What the number events share: the target's level variables, its counters
// and history reference, and the rounding of a level variable to an integer.
#include <cstdint>

#include "Shared/World/Core/Actor/ActorCounter.h"

class Actor;
struct TableRef;

namespace ScriptNumbers {

// Half away from zero, clamped to the integer range; NaN gives 0.
int32_t RoundToInteger(float value);
// M1 to M10 of the target's level (element n is Mn); null without a level.
float* LevelVariables(Actor* target);
// The number of the target's counters (0 without a list), and counter n from 1 (null outside).
int32_t CounterCount(Actor* target);
const ActorCounter* Counter(Actor* target, int32_t n);
// The event's history reference, else the target's own; 0 without either.
uint32_t HistoryReference(const TableRef& own, Actor* target);

} // namespace ScriptNumbers
