/*
 * Changes a target's counters or exchanges one counter with a level variable, according to a
 * single action number. ReadProperty shifts that number to count from one, so 0 is left to mean
 * that no action was given. Execute rejects bad actions and targets without counters first, then
 * handles locks, variable transfers and value changes in turn.
 */
#include "Shared/World/Events/Kinds/Numbers/CounterEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Kinds/Numbers/ScriptNumbers.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(CounterEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {"N", PropertyReader::kInt, FIELD(counter), nullptr},
    {"V", PropertyReader::kInt, FIELD(value), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CounterEvent::ReadProperty(PropertyReader& reader)
{
    const int32_t action = m_kind.action;
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("A"))
            reader.CountFromOne(m_kind.action, action);
        return 1;
    }
    return Event::ReadProperty(reader);
}

void CounterEvent::Execute(Actor*, Actor*, Actor* target)
{
    const int32_t action = m_kind.action;
    const int32_t n = m_kind.counter;
    if (ScriptNumbers::CounterCount(target) == 0 || action < 1 || action > 15)
        return;
    if (action == 4 || action == 5) {
        // N 0 is passed on as it is in a single call; another N must name an existing counter.
        if (n == 0 || ScriptNumbers::Counter(target, n)) {
            if (action == 4)
                target->LockCounter(n);
            else
                target->UnlockCounter(n);
        }
        return;
    }
    if (action >= 6) {
        // Counter N to and from a level variable.
        float* variables = ScriptNumbers::LevelVariables(target);
        const ActorCounter* counter = ScriptNumbers::Counter(target, n);
        if (!variables || !counter)
            return;
        // Actions 6 to 10 write variables 1 to 5 and 11 to 15 read them: 8 stores the counter in
        // variable 3, and 13 rounds variable 3 back into it. N 0 names no single counter, so it
        // has already returned.
        if (action <= 10)
            variables[action - 5] = float(counter->value);
        else
            target->SetCounter(n, ScriptNumbers::RoundToInteger(variables[action - 10]));
        return;
    }
    // A counter's cause may run events that change the list: its size is read each time.
    for (int32_t i = n == 0 ? 1 : n; i <= (n == 0 ? ScriptNumbers::CounterCount(target) : n); ++i) {
        if (ScriptNumbers::Counter(target, i)) {
            if (action == 1)
                target->SetCounter(i, m_kind.value);
            else if (action == 2)
                target->AddCounter(i, m_kind.value);
            else
                target->ToggleCounter(i);
        }
        // A single counter is done after one pass; leaving here also keeps ++i from overflowing
        // when N is the largest integer.
        if (n != 0)
            break;
    }
}
