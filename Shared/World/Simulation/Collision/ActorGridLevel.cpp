#include "Shared/World/Simulation/Collision/ActorGridLevel.h"

#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"

namespace {

int32_t CellsAcross(float extent, float cellSize)
{
    float cells = (extent + 0.999f * cellSize) / cellSize;
    // Truncated; at least one, and bounded so that the cell index fits the
    // 24 bits of a grid key.
    if (!(cells >= 1.0f))
        return 1;
    if (cells > 4096.0f)
        return 4096;
    return int32_t(cells);
}

int32_t ClampCell(float value, int32_t count)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= float(count - 1))
        return count - 1;
    return int32_t(value);
}

} // namespace

ActorGridLevel::ActorGridLevel(const Vec3& lower, const Vec3& upper, float cellSize, uint8_t number)
    : m_columns(CellsAcross(upper.x - lower.x, cellSize)),
      m_minX(lower.x),
      m_maxX(upper.x),
      m_rows(CellsAcross(upper.z - lower.z, cellSize)),
      m_minZ(lower.z),
      m_maxZ(upper.z),
      m_cells(nullptr),
      m_cellSize(cellSize),
      m_halfCell(cellSize * 0.5f),
      m_number(number)
{
    size_t count = size_t(m_columns) * size_t(m_rows);
    m_cells = static_cast<Actor**>(EngineAlloc(count * sizeof(Actor*)));
    if (m_cells)
        for (size_t i = 0; i < count; ++i)
            m_cells[i] = nullptr;
}

ActorGridLevel::~ActorGridLevel()
{
    EngineFree(m_cells);
}

void* ActorGridLevel::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void ActorGridLevel::operator delete(void* block)
{
    EngineFree(block);
}

GridCell ActorGridLevel::CellOf(float x, float z) const
{
    return GridCell{ClampCell((x - m_minX) / m_cellSize, m_columns), ClampCell((z - m_minZ) / m_cellSize, m_rows)};
}

bool ActorGridLevel::IsCandidate(const Actor* actor, uint32_t mask)
{
    if (!(actor->category & mask))
        return false;
    if ((actor->stateFlags & Actor::kStateCollides) && actor->alive && actor->collisionShapes)
        return true;
    return (actor->category & Actor::kCategoryVolume) && actor->on;
}

void ActorGridLevel::QueryBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask) const
{
    if (!m_cells)
        return;
    GridCell from = CellOf(lower.x - m_cellSize, lower.z - m_cellSize);
    GridCell to = CellOf(upper.x + m_cellSize, upper.z + m_cellSize);
    for (int32_t row = from.row; row <= to.row; ++row) {
        for (int32_t column = from.column; column <= to.column; ++column) {
            for (Actor* a = m_cells[row * m_columns + column]; a; a = a->gridNext) {
                if (out.IsFull())
                    return;
                // The sphere first: most candidates miss the box, and their
                // flags and shapes lie on other cache lines.
                const Vec3& p = a->position;
                float r = a->boundingRadius;
                if (p.x - r < upper.x && p.x + r > lower.x && p.z - r < upper.z && p.z + r > lower.z &&
                    p.y - r < upper.y && p.y + r > lower.y && IsCandidate(a, mask))
                    out.Add(a);
            }
        }
    }
}

void ActorGridLevel::QueryNear(ActorQueryResult& out, const Vec3& point, uint32_t mask) const
{
    if (!m_cells)
        return;
    GridCell from = CellOf(point.x - m_cellSize, point.z - m_cellSize);
    GridCell to = CellOf(point.x + m_cellSize, point.z + m_cellSize);
    for (int32_t row = from.row; row <= to.row; ++row) {
        for (int32_t column = from.column; column <= to.column; ++column) {
            for (Actor* a = m_cells[row * m_columns + column]; a; a = a->gridNext) {
                if (out.IsFull())
                    return;
                if (IsCandidate(a, mask))
                    out.Add(a);
            }
        }
    }
}

void UnlinkGridEntry(Actor*& head, Actor* actor)
{
    if (head == actor)
        head = actor->gridNext;
    if (actor->gridPrevious)
        actor->gridPrevious->gridNext = actor->gridNext;
    if (actor->gridNext)
        actor->gridNext->gridPrevious = actor->gridPrevious;
    actor->gridNext = nullptr;
    actor->gridPrevious = nullptr;
}
