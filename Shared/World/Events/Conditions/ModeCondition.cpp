/*
 * Compares the actor's current mode name with a configured one, ignoring case, on top of the base
 * condition. ReadProperty fills m_kind through kTable, and Test later reads it.
 */
#include "Shared/World/Events/Conditions/ModeCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(ModeCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"M", PropertyReader::kString, FIELD(mode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ModeCondition::ReadProperty(PropertyReader& reader)
{
    // Own keys are tried first; what the table does not take goes to the base class, whose result
    // is returned.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool ModeCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    // The base test comes first and can veto, so even a code that holds for every mode fails when
    // the base fails.
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    bool equal = CompareNoCase(actor->GetModeName(), m_kind.mode.CStr()) == 0;
    switch (m_kind.code) {
    case 0:
        return equal;
    case 1:
        return !equal;
    default:
        return true;
    }
}
