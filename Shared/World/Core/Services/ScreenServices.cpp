/*
 * Reads the four text item keys into a WidgetTextItem through a table of keys, value types and
 * field offsets.
 */
#include "Shared/World/Core/Services/ScreenServices.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(WidgetTextItem, member))
// The offsets count from the start of a WidgetTextItem, so the table fits no other target.
const PropertyTableRow kItemTable[] = {
    {"w_sub", PropertyReader::kInt, FIELD(number), nullptr},
    {"w_subm", PropertyReader::kString, FIELD(text), nullptr},
    {"w_suhf", PropertyReader::kString, FIELD(file), nullptr},
    {"w_suhi", PropertyReader::kInt, FIELD(index), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

bool ReadSubtitleProperties(PropertyReader& reader, WidgetTextItem& item)
{
    return reader.ReadTableProperty(&item, kItemTable) != 0;
}
