/*
 * Looks up a numbered counter in the selected actor's extras and compares its value with V1 and V2
 * as integers.
 */
#include "Shared/World/Events/Conditions/CounterCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorCounter.h"
#include "Shared/World/Core/Actor/ActorExtras.h"

namespace {

#define FIELD(member) int32_t(offsetof(CounterCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"V1", PropertyReader::kInt, FIELD(value1), nullptr},
    {"V2", PropertyReader::kInt, FIELD(value2), nullptr},
    {"N", PropertyReader::kInt, FIELD(counter), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CounterCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool CounterCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    // Both the extras and their counter list may be absent. The actor itself is not checked, since
    // EvaluateConditions skips a condition without one.
    const Vector<ActorCounter>* counters = actor->extras ? actor->extras->counters : nullptr;
    // N 0 must be caught by the first bound, as it would pass the size check and then index at 0 -
    // 1. With three counters, N 1 to 3 reach indexes 0 to 2.
    if (!counters || m_kind.counter < 1 || size_t(m_kind.counter) > counters->Count())
        return false;
    return CompareConditionValue(m_kind.code, (*counters)[size_t(m_kind.counter) - 1].value, m_kind.value1,
                                 m_kind.value2);
}
