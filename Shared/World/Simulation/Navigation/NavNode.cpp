/*
 * Loads a node's own properties and manages its fixed set of link slots, which fill from the
 * front.
 */
#include "Shared/World/Simulation/Navigation/NavNode.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(NavNodeFields, member))
const PropertyTableRow kNodeTable[] = {
    {"Type", PropertyReader::kInt, FIELD(nodeType), nullptr},
    {"Tolerance", PropertyReader::kFloat, FIELD(tolerance), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int32_t NavNode::GetConnection(int32_t i) const
{
    return i >= 0 && i < kMaxConnections ? connections[i] : -1;
}

bool NavNode::AddConnection(int32_t link)
{
    for (int32_t& slot : connections) {
        if (slot == -1) {
            slot = link;
            return true;
        }
    }
    return false;
}

bool NavNode::ReadProperty(PropertyReader& reader)
{
    // The table's offsets count from NavNodeFields, and NavNode's virtual table may shift that
    // base, so the pointer is converted before the table writes through it.
    NavNodeFields* fields = this;
    if (reader.ReadTableProperty(fields, kNodeTable))
        return true;
    if (reader.IsKey("Pos"))
        return reader.ReadVec3(&position) != 0;
    return false;
}
