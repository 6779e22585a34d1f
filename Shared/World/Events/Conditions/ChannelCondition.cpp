/*
 * Compares one channel of the selected actor with the values read from the entry. Its own keys are
 * tried before the base's, and its test runs after the base's.
 */
#include "Shared/World/Events/Conditions/ChannelCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Channels/ActorChannels.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChannelCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"V1", PropertyReader::kFloat, FIELD(value1), nullptr},
    {"V2", PropertyReader::kFloat, FIELD(value2), nullptr},
    {"Ch", PropertyReader::kInt, FIELD(channel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChannelCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool ChannelCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    // V2 matters only to codes 6 and 7. With V1 0.2 and V2 0.8, a reading of 0.8 holds for 6 and
    // fails for 7.
    return CompareConditionFloat(m_kind.code, GetActorChannelRelative(actor, m_kind.channel), m_kind.value1,
                                 m_kind.value2);
}
