/*
 * Fills, searches and frees an owned array of hot points.
 */
#include "Shared/World/Core/Actor/HotPointList.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

int32_t HotPointList::Read(PropertyReader& reader)
{
    if (reader.AtEnd() || !reader.IsKey("HotP"))
        return 0;
    int32_t depth = reader.GetDepth();
    int32_t count = 0;
    // ReadHotPoint has already moved the reader past its block, so this tests the entry after it;
    // another depth ends the run.
    while (!reader.AtEnd() && reader.GetDepth() == depth) {
        HotPoint* hotPoint = ReadHotPoint(reader);
        if (hotPoint) {
            m_points.PushBack(hotPoint);
            // A block whose hot point could not be made is passed over and not counted.
            ++count;
        }
        if (reader.AtEnd() || !reader.IsKey("HotP"))
            break;
    }
    return count;
}

int32_t HotPointList::Find(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_points.Count(); ++i)
        if (CompareNoCase(m_points[i]->name.CStr(), name) == 0)
            return int32_t(i);
    return -1;
}

void HotPointList::DeleteAll()
{
    // The test lowers i before the body uses it, so an empty list makes no pass and the unsigned
    // index stays in range.
    for (size_t i = m_points.Count(); i-- > 0;)
        WorldDelete(m_points[i]);
    m_points.Erase(0, m_points.Count());
}
