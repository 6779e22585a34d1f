#pragma once
// One uniform grid of square cells over a level's horizontal extent (x
// and z). Each cell heads an intrusive list of the actors placed in it,
// linked through the actors' own grid links.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
struct ActorQueryResult;

struct GridCell {
    int32_t column;
    int32_t row;
};

class ActorGridLevel {
public:
    ActorGridLevel(const Vec3& lower, const Vec3& upper, float cellSize, uint8_t number);
    ~ActorGridLevel();
    ActorGridLevel(const ActorGridLevel&) = delete;
    ActorGridLevel& operator=(const ActorGridLevel&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Clamped to the grid.
    GridCell CellOf(float x, float z) const;
    GridCell CellOfPosition(const Vec3& position) const { return CellOf(position.x, position.z); }
    uint32_t IndexOf(GridCell cell) const { return uint32_t(cell.row * m_columns + cell.column); }
    uint32_t CellCount() const { return uint32_t(m_columns) * uint32_t(m_rows); }

    // The candidates of the cells that the box, grown by one cell, covers
    // whose bounding spheres overlap the box.
    void QueryBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask) const;
    // Every candidate of the point's cell and its neighbours.
    void QueryNear(ActorQueryResult& out, const Vec3& point, uint32_t mask) const;

    // A query candidate: of the mask, and colliding, alive with shapes, or
    // a volume that is on.
    static bool IsCandidate(const Actor* actor, uint32_t mask);

    int32_t m_columns;
    float m_minX;
    float m_maxX;
    int32_t m_rows;
    float m_minZ;
    float m_maxZ;
    Actor** m_cells;  // null when the allocation failed
    float m_cellSize;
    float m_halfCell;
    uint8_t m_number;
};

// Takes the actor out of the list the cell heads.
void UnlinkGridEntry(Actor*& head, Actor* actor);
