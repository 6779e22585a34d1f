/*
 * Fills a cause's two own fields through an offset table, offering each key there before the base
 * cause sees it.
 */
#include "Shared/World/Events/PathCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

// Offsets count from PathCause::Data, so the table fits only m_kind.
#define FIELD(member) int32_t(offsetof(PathCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Node", PropertyReader::kInt, FIELD(node), nullptr},
    {"PN", PropertyReader::kString, FIELD(pathName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

PathCause::PathCause(bool depart)
{
    m_depart = depart;
}

int PathCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool PathCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
