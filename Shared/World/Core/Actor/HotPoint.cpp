/*
 * Builds one hot point from a property block: the block's own value text is the name, and the
 * deeper entries under it fill the bone and position through the table.
 */
#include "Shared/World/Core/Actor/HotPoint.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

namespace {

const PropertyTableRow kTable[] = {
    {"Bone", PropertyReader::kInt, offsetof(HotPoint, bone), nullptr},
    {"Pos", PropertyReader::kVec3, offsetof(HotPoint, position), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

HotPoint* ReadHotPoint(PropertyReader& reader)
{
    HotPoint* hotPoint = WorldNew<HotPoint>();
    int32_t depth = reader.GetDepth();
    if (hotPoint)
        hotPoint->name = reader.GetValueText();
    if (!reader.Next())
        return hotPoint;
    // The walk goes on even when the hot point could not be made, so the reader leaves the block
    // either way and the caller can read the next one.
    while (reader.GetDepth() > depth) {
        if (hotPoint && !reader.ReadTableProperty(hotPoint, kTable))
            reader.LogRejected("HotPoint property");
        if (!reader.Next())
            break;
    }
    return hotPoint;
}
