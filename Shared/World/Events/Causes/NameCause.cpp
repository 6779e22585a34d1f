/*
 * Compares the text passed as the argument with a name from data, ignoring case.
 */
#include "Shared/World/Events/Causes/NameCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"

namespace {

#define FIELD(member) int32_t(offsetof(NameCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int NameCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool NameCause::Test(Actor*, Actor*, const void* argument)
{
    const char* text = argument ? static_cast<const char*>(argument) : "";
    // An unset name is no wildcard here, unlike in TestPathCause: it matches only empty text,
    // which is also how a null argument is read.
    return CompareNoCase(text, m_kind.name.CStr()) == 0;
}
