/*
 * Fills the mode data from one property at a time: the key table is tried first, then the three
 * keys read by name; any other key returns 0.
 */
#include "Shared/World/Events/Script/PfCoBlock.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(PfCoBlock::Data, member))
const PropertyTableRow kTable[] = {
    {"Mf", PropertyReader::kInt, FIELD(modeFlags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

PfCoBlock::~PfCoBlock() = default;

int PfCoBlock::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_data, kTable))
        return 1;
    int32_t value = 0;
    if (reader.ReadKeyedInt("PfCo", &value)) {
        // Both 0 and 2 store 1, while 1 stores 0 and 5 stores 4.
        m_data.count = value == 0 ? 1 : value - 1;
        return 1;
    }
    // Only the value 0 of these two has a meaning; other values are kept
    // as written.
    if (reader.ReadKeyedInt("pfBu", &m_data.codeOne))
        return 1;
    if (reader.ReadKeyedInt("PfSh", &m_data.codeTwo))
        return 1;
    return 0;
}
