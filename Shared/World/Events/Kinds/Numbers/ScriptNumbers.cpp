/*
 * Gives the number events null-tolerant access to a target's data, so that a missing actor, level
 * or list comes back as null or 0.
 */
#include "Shared/World/Events/Kinds/Numbers/ScriptNumbers.h"

#include <cmath>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"

namespace ScriptNumbers {

int32_t RoundToInteger(float value)
{
    // NaN would pass both range tests below, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(double(value));
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    return int32_t(rounded);
}

float* LevelVariables(Actor* target)
{
    return target && target->level ? target->level->expressionVariables : nullptr;
}

int32_t CounterCount(Actor* target)
{
    if (!target || !target->extras || !target->extras->counters)
        return 0;
    return int32_t(target->extras->counters->Count());
}

const ActorCounter* Counter(Actor* target, int32_t n)
{
    if (n < 1 || n > CounterCount(target))
        return nullptr;
    // The count is 0 for a missing target or list, so the range test above also guards these
    // pointers. Counter 1 is element 0.
    return &(*target->extras->counters)[size_t(n - 1)];
}

uint32_t HistoryReference(const TableRef& own, Actor* target)
{
    if (own.id != 0)
        return own.id;
    return target && target->extras ? target->extras->history.id : 0;
}

} // namespace ScriptNumbers
