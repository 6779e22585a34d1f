/*
 * Matches a mode change by the name of the mode left and the name of the mode entered, ignoring
 * case; an empty setting accepts any name.
 */
#include "Shared/World/Events/Causes/ModeChangeCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(ModeChangeCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Old", PropertyReader::kString, FIELD(oldMode), nullptr},
    {"New", PropertyReader::kString, FIELD(newMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

ModeChangeCause::ModeChangeCause(bool parent)
{
    m_parent = parent;
}

int ModeChangeCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool ModeChangeCause::Test(Actor* instigator, Actor* owner, const void* argument)
{
    // The flag set at construction picks whose mode is examined; without that actor the test fails
    // even with both names empty.
    Actor* changed = m_parent ? instigator : owner;
    if (!changed)
        return false;
    const char* left = argument ? static_cast<const char*>(argument) : "";
    if (!m_kind.oldMode.IsEmpty() && CompareNoCase(m_kind.oldMode.CStr(), left) != 0)
        return false;
    // The new name comes from the actor's current mode, so the cause must be raised after the
    // switch.
    return m_kind.newMode.IsEmpty() || CompareNoCase(m_kind.newMode.CStr(), changed->GetModeName()) == 0;
}
