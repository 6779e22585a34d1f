/*
 * Reads the button keys of a cause, reducing the button number and the three masks to 24 bits.
 */
#include "Shared/World/Events/CoBuCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(CoBuCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(state), nullptr},
    {"Any", PropertyReader::kInt, FIELD(any), nullptr},
    {"Down", PropertyReader::kInt, FIELD(down), nullptr},
    {"Up", PropertyReader::kInt, FIELD(up), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CoBuCause::ReadProperty(PropertyReader& reader)
{
    // Accepted but not stored, so they do not reach the base cause.
    if (reader.IsKey("APs") || reader.IsKey("AGc"))
        return 1;
    int32_t button = 0;
    if (reader.ReadKeyedInt("B", &button)) {
        // Only the low five bits of the number count, and results above bit 23 vanish: 3 gives 8,
        // 33 gives 2, 24 gives 0.
        m_kind.button = int32_t((1u << (uint32_t(button) & 31u)) & 0xFFFFFFu);
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // Any table key trims all three masks again, which changes nothing in those already
        // trimmed.
        m_kind.any &= 0xFFFFFF;
        m_kind.down &= 0xFFFFFF;
        m_kind.up &= 0xFFFFFF;
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool CoBuCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
