/*
 * Compares a text argument with a path from data, ignoring case.
 */
#include "Shared/World/Events/Causes/TestPathCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"

namespace {

#define FIELD(member) int32_t(offsetof(TestPathCause::Data, member))
const PropertyTableRow kTable[] = {
    {"P", PropertyReader::kString, FIELD(path), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TestPathCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool TestPathCause::Test(Actor*, Actor*, const void* argument)
{
    const char* text = argument ? static_cast<const char*>(argument) : "";
    // An unset path accepts any argument, null included; once a path is set, a null argument is
    // compared as empty text and does not match.
    return m_kind.path.IsEmpty() || CompareNoCase(m_kind.path.CStr(), text) == 0;
}
