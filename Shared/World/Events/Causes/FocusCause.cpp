/*
 * Filters focus changes by a code read from data, comparing it with the integer passed as the
 * argument.
 */
#include "Shared/World/Events/Causes/FocusCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(FocusCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FocusCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool FocusCause::Test(Actor*, Actor*, const void* argument)
{
    // A null argument counts as 0, a loss: code 2 then holds and code 1 fails, while 0 and 3 hold
    // for any value.
    int32_t gained = argument ? *static_cast<const int32_t*>(argument) : 0;
    switch (m_kind.code) {
    case 1:
        return gained == 1;
    case 2:
        return gained == 0;
    case 0:
    case 3:
        return true;
    default:
        return false;
    }
}
