#include "Shared/World/Simulation/Collision/ActorGridLevel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#include "Engine/Core/Math/FloatMath.h"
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

} // namespace

ActorGridLevel::ActorGridLevel(const Vec3& lower, const Vec3& upper, float cellSize, uint8_t number)
    : m_columns(CellsAcross(upper.x - lower.x, cellSize)),
      m_minX(lower.x),
      m_maxX(upper.x),
      m_rows(CellsAcross(upper.z - lower.z, cellSize)),
      m_minZ(lower.z),
      m_maxZ(upper.z),
      m_cells(nullptr),
      m_entries(nullptr),
      m_entryBlock(nullptr),
      m_occupied(nullptr),
      m_volumeCells(nullptr),
      m_entryCount(0),
      m_loose(false),
      m_widest(0.0f),
      m_centresAstray(false),
      m_cellSize(cellSize),
      m_halfCell(cellSize * 0.5f),
      m_number(number)
{
    size_t count = size_t(m_columns) * size_t(m_rows);
    m_cells = static_cast<Actor**>(EngineAlloc(count * sizeof(Actor*)));
    if (m_cells)
        for (size_t i = 0; i < count; ++i)
            m_cells[i] = nullptr;
    // The cells on cache lines of their own, then a bit a cell for those
    // holding any, and one for those that may hold a volume.
    size_t words = (count + 63) / 64;
    if (m_cells)
        m_entryBlock =
            EngineAlloc(count * sizeof(GridCellEntries) + alignof(GridCellEntries) + 2 * words * sizeof(uint64_t));
    if (m_entryBlock) {
        uintptr_t at = reinterpret_cast<uintptr_t>(m_entryBlock);
        at = (at + alignof(GridCellEntries) - 1) & ~uintptr_t(alignof(GridCellEntries) - 1);
        m_entries = reinterpret_cast<GridCellEntries*>(at);
        for (size_t i = 0; i < count; ++i)
            new (m_entries + i) GridCellEntries{};
        m_occupied = reinterpret_cast<uint64_t*>(m_entries + count);
        m_volumeCells = m_occupied + words;
        for (size_t i = 0; i < 2 * words; ++i)
            m_occupied[i] = 0;
    }
}

ActorGridLevel::~ActorGridLevel()
{
    DropEntries();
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

bool ActorGridLevel::IsCandidate(const Actor* actor, uint32_t mask)
{
    if (!(actor->category & mask))
        return false;
    if ((actor->stateFlags & Actor::kStateCollides) && actor->alive && actor->collisionShapes)
        return true;
    return (actor->category & Actor::kCategoryVolume) && actor->on;
}

void ActorGridLevel::DropEntries()
{
    if (!m_entries)
        return;
    for (uint32_t i = 0; i < CellCount(); ++i)
        EngineFree(m_entries[i].more);
    EngineFree(m_entryBlock);
    m_entryBlock = nullptr;
    m_entries = nullptr;
    m_occupied = nullptr;
    m_volumeCells = nullptr;
    m_entryCount = 0;
    m_loose = false;
    m_widest = 0.0f;
}

void ActorGridLevel::ClearEntries()
{
    if (!m_entries)
        return;
    for (uint32_t i = 0; i < CellCount(); ++i)
        m_entries[i].count = 0;
    for (uint32_t i = 0; i < (CellCount() + 63) / 64; ++i)
        m_occupied[i] = m_volumeCells[i] = 0;
    m_entryCount = 0;
    m_loose = false;
    m_widest = 0.0f;
    m_centresAstray = false;
}

void ActorGridLevel::MarkVolume(uint32_t index, const Actor* actor)
{
    if (actor->category & Actor::kCategoryVolume)
        m_volumeCells[index >> 6] |= uint64_t(1) << (index & 63);
}

void ActorGridLevel::RecountVolumes(uint32_t index)
{
    uint64_t bit = uint64_t(1) << (index & 63);
    if (!(m_volumeCells[index >> 6] & bit))
        return;
    const GridCellEntries& cell = m_entries[index];
    const GridEntry* entries = cell.Entries();
    for (uint32_t i = 0; i < cell.count; ++i)
        if (entries[i].actor->category & Actor::kCategoryVolume)
            return;
    m_volumeCells[index >> 6] &= ~bit;
}

bool ActorGridLevel::Fits(uint32_t index, const GridEntry& e) const
{
    return e.radius <= m_halfCell && IndexOf(CellOfPosition(e.position)) == index;
}

void ActorGridLevel::AddEntry(uint32_t index, const Actor* actor)
{
    if (!m_entries)
        return;
    GridCellEntries& cell = m_entries[index];
    uint32_t room = cell.capacity ? cell.capacity : uint32_t(std::size(cell.own));
    if (cell.count == room) {
        uint32_t capacity = room * 2;
        auto* grown = static_cast<GridEntry*>(EngineAlloc(capacity * sizeof(GridEntry)));
        if (!grown) {
            // The lists still hold every actor: the queries read them.
            DropEntries();
            return;
        }
        std::memcpy(grown, cell.Entries(), cell.count * sizeof(GridEntry));
        EngineFree(cell.more);
        cell.more = grown;
        cell.capacity = capacity;
    }
    GridEntry& e = cell.Entries()[cell.count++];
    e = GridEntry{actor->position, actor->boundingRadius, const_cast<Actor*>(actor)};
    ++m_entryCount;
    m_occupied[index >> 6] |= uint64_t(1) << (index & 63);
    MarkVolume(index, actor);
    // Placed by its position: only its radius may not fit.
    if (!(e.radius <= m_halfCell))
        m_loose = true;
    if (e.radius > m_widest)
        m_widest = e.radius;
}

// Searched from the end: the entry added last is the one most often moved.
GridEntry* ActorGridLevel::FindEntry(GridCellEntries& cell, const Actor* actor)
{
    GridEntry* entries = cell.Entries();
    for (uint32_t i = cell.count; i-- > 0;)
        if (entries[i].actor == actor)
            return entries + i;
    return nullptr;
}

void ActorGridLevel::RemoveEntry(uint32_t index, const Actor* actor)
{
    if (!m_entries)
        return;
    GridCellEntries& cell = m_entries[index];
    GridEntry* entries = cell.Entries();
    GridEntry* e = FindEntry(cell, actor);
    if (!e)
        return;
    std::memmove(e, e + 1, (entries + cell.count - e - 1) * sizeof(GridEntry));
    if (--cell.count == 0)
        m_occupied[index >> 6] &= ~(uint64_t(1) << (index & 63));
    RecountVolumes(index);
    if (--m_entryCount == 0) {
        m_loose = false;
        m_widest = 0.0f;
        m_centresAstray = false;
    }
}

void ActorGridLevel::RefreshEntry(uint32_t index, const Actor* actor, bool inItsCell)
{
    // The lists too keep the actor in its old cell.
    if (!inItsCell && IndexOf(CellOfPosition(actor->position)) != index)
        m_centresAstray = true;
    if (!m_entries)
        return;
    GridEntry* e = FindEntry(m_entries[index], actor);
    if (!e)
        return;
    e->position = actor->position;
    e->radius = actor->boundingRadius;
    MarkVolume(index, actor);
    if (inItsCell ? !(e->radius <= m_halfCell) : !Fits(index, *e))
        m_loose = true;
    if (e->radius > m_widest)
        m_widest = e->radius;
}

void ActorGridLevel::QueryBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask) const
{
    if (!m_cells)
        return;
    if (m_entries) {
        if (m_entryCount == 0)
            return;
        // A cell's candidates, the newest first as the lists have them;
        // false once the room is full.
        auto scanCell = [&](uint32_t index) {
            const GridCellEntries& cell = m_entries[index];
            const GridEntry* entries = cell.Entries();
            for (uint32_t i = cell.count; i-- > 0;) {
                if (out.IsFull())
                    return false;
                const GridEntry& e = entries[i];
                const Vec3& p = e.position;
                float r = e.radius;
                bool overlaps = (p.x - r < upper.x) & (p.x + r > lower.x) & (p.z - r < upper.z) &
                                (p.z + r > lower.z) & (p.y - r < upper.y) & (p.y + r > lower.y);
                if (overlaps && IsCandidate(e.actor, mask))
                    out.Add(e.actor);
            }
            return true;
        };
        // While every entry's centre lies in its cell, a sphere that meets
        // the box has its centre less than the widest radius beyond it: the
        // float tests pass only where the exact ones do, and rounding the
        // grown box's edges keeps them on the far side of every centre that
        // can pass, so the cells found hold all of them.
        float grow = m_loose ? m_cellSize : m_widest;
        ScanOccupiedCells(lower.x - grow, lower.z - grow, upper.x + grow, upper.z + grow, scanCell);
        return;
    }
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
    if (m_entries) {
        // The copies hold the lists' actors in reverse: read from the end,
        // they come in the lists' order. An empty grid or cell is skipped
        // without its lines being read.
        if (m_entryCount == 0)
            return;
        auto scanCell = [&](uint32_t index) {
            const GridCellEntries& cell = m_entries[index];
            const GridEntry* entries = cell.Entries();
            for (uint32_t i = cell.count; i-- > 0;) {
                if (out.IsFull())
                    return false;
                if (IsCandidate(entries[i].actor, mask))
                    out.Add(entries[i].actor);
            }
            return true;
        };
        // Only a volume passes a mask of that category alone, and a cell
        // without its bit holds none.
        const uint64_t* marks = (mask & ~uint32_t(Actor::kCategoryVolume)) ? m_occupied : m_volumeCells;
        ScanMarkedCells(marks, point.x - m_cellSize, point.z - m_cellSize, point.x + m_cellSize,
                        point.z + m_cellSize, scanCell);
        return;
    }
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

void ActorGridLevel::VisitCentresIn(const Vec3& lower, const Vec3& upper, CentreVisit visit, void* context) const
{
    if (!m_cells)
        return;
    auto inBox = [&](const Vec3& p) {
        return (p.x >= lower.x) & (p.x <= upper.x) & (p.z >= lower.z) & (p.z <= upper.z) & (p.y >= lower.y) &
               (p.y <= upper.y);
    };
    // A centre lies in the cell it was placed by, unless it moved in place:
    // then every cell is searched. The cells are clamped as the places are,
    // so a centre beyond the grid's edge is found in the edge's cells.
    float lowX = lower.x;
    float lowZ = lower.z;
    float highX = upper.x;
    float highZ = upper.z;
    if (m_centresAstray) {
        lowX = lowZ = -HUGE_VALF;
        highX = highZ = HUGE_VALF;
    }
    if (m_entries) {
        if (m_entryCount == 0)
            return;
        ScanOccupiedCells(lowX, lowZ, highX, highZ, [&](uint32_t index) {
            const GridCellEntries& cell = m_entries[index];
            const GridEntry* entries = cell.Entries();
            for (uint32_t i = 0; i < cell.count; ++i)
                if (inBox(entries[i].position))
                    visit(context, entries[i].actor);
            return true;
        });
        return;
    }
    GridCell from = CellOf(lowX, lowZ);
    GridCell to = CellOf(highX, highZ);
    for (int32_t row = from.row; row <= to.row; ++row)
        for (int32_t column = from.column; column <= to.column; ++column)
            for (Actor* a = m_cells[row * m_columns + column]; a; a = a->gridNext)
                if (inBox(a->position))
                    visit(context, a);
}

size_t ActorGridLevel::CentresToRead(const Vec3& lower, const Vec3& upper) const
{
    if (!m_cells)
        return 0;
    if (!m_entries)
        return SIZE_MAX;
    if (m_centresAstray)
        return m_entryCount;
    size_t count = 0;
    ScanOccupiedCells(lower.x, lower.z, upper.x, upper.z, [&](uint32_t index) {
        count += m_entries[index].count;
        return true;
    });
    return count;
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
