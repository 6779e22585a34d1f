#pragma once
// The grids of an actor grid, finest first; the last is the coarsest.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/ActorGridLevel.h"

class GridList {
public:
    GridList() = default;
    ~GridList() { DeleteAll(); }
    GridList(const GridList&) = delete;
    GridList& operator=(const GridList&) = delete;

    // Grids from the minimum cell size, doubling while it is at most 0.3
    // of the larger horizontal extent, and one grid of that extent.
    void Build(const Vec3& lower, const Vec3& upper, float minimumCell);
    void DeleteAll();
    // The first grid whose half cell holds the radius; the coarsest else.
    // Null without grids. Inline: every placing of an actor asks.
    ActorGridLevel* FindForRadius(float radius) const
    {
        for (size_t i = 0; i < m_grids.Count(); ++i)
            if (m_grids[i]->m_halfCell >= radius)
                return m_grids[i];
        return m_grids.IsEmpty() ? nullptr : m_grids[m_grids.Count() - 1];
    }
    // By the 1-based grid number; null out of range.
    ActorGridLevel* FindByNumber(uint32_t number) const;
    size_t Count() const { return m_grids.Count(); }
    ActorGridLevel* operator[](size_t index) const { return m_grids[index]; }

private:
    PtrVector<ActorGridLevel> m_grids;
};
