#pragma once
// One uniform grid of square cells over a level's horizontal extent (x
// and z). Each cell heads an intrusive list of the actors placed in it,
// linked through the actors' own grid links, and keeps beside it a copy of
// their positions and radii in the list's order: the box query tests those
// without reading the actors it rejects.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
struct ActorQueryResult;

struct GridCell {
    int32_t column;
    int32_t row;
};

// An actor of a cell as the box query sees it first.
struct GridEntry {
    Vec3 position;
    float radius;
    Actor* actor;
};

// A cell's entries, oldest first (the reverse of its list): the first two
// within the cell's own cache line, more in a block of their own.
struct alignas(64) GridCellEntries {
    uint32_t count;
    uint32_t capacity;  // of `more`; 0 while the cell's own room serves
    GridEntry* more;
    GridEntry own[2];

    GridEntry* Entries() { return capacity ? more : own; }
    const GridEntry* Entries() const { return capacity ? more : own; }
};

class ActorGridLevel {
public:
    ActorGridLevel(const Vec3& lower, const Vec3& upper, float cellSize, uint8_t number);
    ~ActorGridLevel();
    ActorGridLevel(const ActorGridLevel&) = delete;
    ActorGridLevel& operator=(const ActorGridLevel&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Clamped to the grid. Inline: every placing of an actor asks.
    GridCell CellOf(float x, float z) const
    {
        return GridCell{ClampCell((x - m_minX) / m_cellSize, m_columns),
                        ClampCell((z - m_minZ) / m_cellSize, m_rows)};
    }
    GridCell CellOfPosition(const Vec3& position) const { return CellOf(position.x, position.z); }
    uint32_t IndexOf(GridCell cell) const { return uint32_t(cell.row * m_columns + cell.column); }
    uint32_t CellCount() const { return uint32_t(m_columns) * uint32_t(m_rows); }

    // The candidates of the cells that the box, grown by one cell, covers
    // whose bounding spheres overlap the box.
    void QueryBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask) const;
    // Every candidate of the point's cell and its neighbours. A mask of the
    // volume category alone reads only the cells that may hold a volume.
    void QueryNear(ActorQueryResult& out, const Vec3& point, uint32_t mask) const;
    // Calls visit(context, actor) for every actor of the grid, of any kind,
    // whose centre lies in the box (bounds included), in no set order.
    using CentreVisit = void (*)(void* context, Actor* actor);
    void VisitCentresIn(const Vec3& lower, const Vec3& upper, CentreVisit visit, void* context) const;
    // How many actors that visit reads (SIZE_MAX where the grid keeps no
    // copies and would walk its lists), for a caller choosing between it
    // and another way.
    size_t CentresToRead(const Vec3& lower, const Vec3& upper) const;

    // A query candidate: of the mask, and colliding, alive with shapes, or
    // a volume that is on.
    static bool IsCandidate(const Actor* actor, uint32_t mask);

    // The cell's copy of the actor, kept with every link and unlink and
    // every placing of the actor (an actor whose position or radius is
    // written is placed again, and one given the volume category where it
    // stands has its copy refreshed). Without room for a copy the grid
    // drops its copies and its queries read the lists. The actor added was
    // just placed by its position.
    void AddEntry(uint32_t index, const Actor* actor);
    static GridEntry* FindEntry(GridCellEntries& cell, const Actor* actor);
    void RemoveEntry(uint32_t index, const Actor* actor);
    // `inItsCell`: the actor's position was just found in the cell.
    void RefreshEntry(uint32_t index, const Actor* actor, bool inItsCell);
    void ClearEntries();
    bool HasEntries() const { return m_entries != nullptr; }

    int32_t m_columns;
    float m_minX;
    float m_maxX;
    int32_t m_rows;
    float m_minZ;
    float m_maxZ;
    Actor** m_cells;  // null when the allocation failed
    GridCellEntries* m_entries;  // null without room for them
    void* m_entryBlock;          // m_entries' allocation
    uint64_t* m_occupied;        // a bit a cell: it has entries
    // A bit a cell: an entry's actor was of the volume category when it was
    // added or refreshed there (it may have left it since; never the other
    // way). In a crowd the volume lookups then read no creature.
    uint64_t* m_volumeCells;
    uint32_t m_entryCount;       // of all cells
    // An entry was outside its cell or wider than half a cell since the
    // grid was last empty.
    bool m_loose;
    // The widest entry's radius since the grid was last empty (NaN never
    // counts: such an entry makes the grid loose).
    float m_widest;
    // An actor's centre was outside its cell (moved where it stood, not
    // placed again) since the grid was last empty: any cell may hold any
    // centre.
    bool m_centresAstray;
    float m_cellSize;
    float m_halfCell;
    uint8_t m_number;

private:
    // Calls scan(index) for each occupied cell of the range, row by row,
    // until it returns false; a grid of one cell takes no division.
    template <class Scan>
    void ScanOccupiedCells(float lowX, float lowZ, float highX, float highZ, Scan scan) const
    {
        ScanMarkedCells(m_occupied, lowX, lowZ, highX, highZ, scan);
    }
    // The same over the cells of a bit set in `marks` (a subset of the
    // occupied), each cell read once.
    template <class Scan>
    void ScanMarkedCells(const uint64_t* marks, float lowX, float lowZ, float highX, float highZ, Scan scan) const
    {
        if (m_columns == 1 && m_rows == 1) {
            if (marks == m_occupied || (marks[0] & 1))
                scan(0u);
            return;
        }
        GridCell from = CellOf(lowX, lowZ);
        GridCell to = CellOf(highX, highZ);
        for (int32_t row = from.row; row <= to.row; ++row) {
            for (int32_t column = from.column; column <= to.column; ++column) {
                uint32_t index = uint32_t(row * m_columns + column);
                // Most cells are empty: their lines are not read.
                if ((marks[index >> 6] >> (index & 63) & 1) && !scan(index))
                    return;
            }
        }
    }
    static int32_t ClampCell(float value, int32_t count)
    {
        if (!(value > 0.0f))
            return 0;
        if (value >= float(count - 1))
            return count - 1;
        return int32_t(value);
    }
    void DropEntries();
    void MarkVolume(uint32_t index, const Actor* actor);
    // Clears the cell's volume bit when none of its entries' actors is of
    // the volume category any more.
    void RecountVolumes(uint32_t index);
    // The entry's centre lies in the cell and its radius within half a cell.
    bool Fits(uint32_t index, const GridEntry& e) const;
};

// Takes the actor out of the list the cell heads.
void UnlinkGridEntry(Actor*& head, Actor* actor);
