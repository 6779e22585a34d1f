#include "Shared/World/Simulation/Collision/GridList.h"

#include "Shared/World/Simulation/Collision/ActorGridLevel.h"

void GridList::Build(const Vec3& lower, const Vec3& upper, float minimumCell)
{
    float s = minimumCell > 0.01f ? minimumCell : 0.01f;
    float extent = upper.x - lower.x;
    if (upper.z - lower.z > extent)
        extent = upper.z - lower.z;
    if (!(extent > 100.0f))
        extent = 100.0f;
    float top = 0.3f * extent;
    uint32_t number = 1;
    // The grid number is a byte of the key: at most 255 grids.
    for (; s <= top && number < 255; s *= 2.0f, ++number)
        if (ActorGridLevel* grid = new ActorGridLevel(lower, upper, s, uint8_t(number)))
            m_grids.PushBack(grid);
    if (ActorGridLevel* grid = new ActorGridLevel(lower, upper, extent, uint8_t(number)))
        m_grids.PushBack(grid);
}

void GridList::DeleteAll()
{
    for (size_t i = m_grids.Count(); i-- > 0;)
        delete m_grids[i];
    m_grids.Erase(0, m_grids.Count());
}

ActorGridLevel* GridList::FindByNumber(uint32_t number) const
{
    // Grids are numbered from 1 in their order, so the slot is the grid;
    // a grid that could not be made leaves a gap, and then a search.
    if (number == 0)
        return nullptr;
    if (number <= m_grids.Count() && m_grids[number - 1]->m_number == number)
        return m_grids[number - 1];
    for (size_t i = 0; i < m_grids.Count(); ++i)
        if (m_grids[i]->m_number == number)
            return m_grids[i];
    return nullptr;
}
