/*
 * Sorts actors into cells by radius and position, and passes each query on to the grids in turn. A
 * cell is a doubly linked list threaded through the actors' own gridNext and gridPrevious, and
 * each grid level may hold copied entries beside it, so list and copies have to change together.
 * The key ties an actor to its cell, and 0 means it is in none. Keys and links must be reset
 * before the grids are deleted.
 */
#include "Shared/World/Simulation/Collision/ActorGrid.h"

#include <cmath>
#include <cstdint>

#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGridLevel.h"
#include "Shared/World/Simulation/Collision/GridList.h"

uint32_t ActorGrid::s_offGridChanges = 0;

void* ActorGrid::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void ActorGrid::operator delete(void* block)
{
    EngineFree(block);
}

void ActorGrid::ForgetActors()
{
    if (!m_grids)
        return;
    NoteOffGridChange();
    for (size_t g = 0; g < m_grids->Count(); ++g) {
        ActorGridLevel* grid = (*m_grids)[g];
        if (!grid->m_cells)
            continue;
        for (uint32_t i = 0; i < grid->CellCount(); ++i) {
            for (Actor* a = grid->m_cells[i]; a;) {
                // Read before the links are cleared, or the walk would end at the first actor.
                Actor* next = a->gridNext;
                a->gridNext = a->gridPrevious = nullptr;
                // Place writes the key through its caller's pointer, while this resets
                // spatialHandle directly, so that pointer has to be the actor's spatialHandle for
                // the two to agree.
                a->spatialHandle = 0;
                a = next;
            }
            grid->m_cells[i] = nullptr;
        }
        grid->ClearEntries();
    }
}

void ActorGrid::Clear()
{
    // Keys into grids that are gone would unlink through freed cells.
    ForgetActors();
    delete m_grids;
    m_grids = nullptr;
}

void ActorGrid::Rebuild(Level* level)
{
    Clear();
    m_level = level;
    if (!level)
        return;
    Vec3 lower;
    Vec3 upper;
    // Without a world box the grid stays disabled.
    if (!level->GetExtentRecord(&lower, &upper))
        return;
    Build(lower, upper);
}

void ActorGrid::Build(const Vec3& lower, const Vec3& upper)
{
    Clear();
    // 10 for an x extent below 1000, 20 below 2000, and so on.
    float t = std::trunc((upper.x - lower.x) * -0.001f);
    // Since t is zero or negative, the cell size grows with the extent: 2500 gives t = -2 and
    // cells of 30. The z extent plays no part.
    float minimumCell = (1.0f - t) * 10.0f;
    m_grids = new GridList();
    if (m_grids)
        m_grids->Build(lower, upper, minimumCell);
}

// The top 8 bits hold the grid number and the low 24 the cell index, so 0x03000005 is cell 5 of
// grid 3. Callers check m_grids first; index is written even when null is returned.
ActorGridLevel* ActorGrid::GridOfKey(uint32_t key, uint32_t* index) const
{
    ActorGridLevel* grid = m_grids->FindByNumber(key >> 24);
    *index = key & 0xFFFFFFu;
    return grid && grid->m_cells && *index < grid->CellCount() ? grid : nullptr;
}

void ActorGrid::Unlink(Actor* actor, uint32_t key)
{
    uint32_t index;
    if (ActorGridLevel* grid = GridOfKey(key, &index)) {
        UnlinkGridEntry(grid->m_cells[index], actor);
        grid->RemoveEntry(index, actor);
    }
}

void ActorGrid::Place(Actor* actor, uint32_t* key)
{
    if (!m_grids)
        return;
    ActorGridLevel* grid = m_grids->FindForRadius(actor->boundingRadius);
    uint32_t index;
    // An actor whose key is 0 stays in no cell.
    if (!grid || !grid->m_cells) {
        // It stays where it is: its copy follows it there.
        if (*key != 0)
            if (ActorGridLevel* old = GridOfKey(*key, &index))
                old->RefreshEntry(index, actor, false);
        return;
    }
    index = grid->IndexOf(grid->CellOfPosition(actor->position));
    uint32_t newKey = uint32_t(grid->m_number) << 24 | index;
    // Same cell, so the links stay and only the copy is renewed; true spares the check that the
    // position still lies in this cell.
    if (newKey == *key) {
        grid->RefreshEntry(index, actor, true);
        return;
    }
    // The old cell must let go first, because the links it needs are overwritten below.
    if (*key != 0)
        Unlink(actor, *key);
    Actor*& head = grid->m_cells[index];
    actor->gridNext = head;
    actor->gridPrevious = nullptr;
    if (head)
        head->gridPrevious = actor;
    head = actor;
    // The list gains the actor at its head and the copies at their end, which is why the queries
    // read the copies backwards to keep the list's order.
    grid->AddEntry(index, actor);
    *key = newKey;
}

void ActorGrid::Refresh(const Actor* actor, uint32_t key)
{
    uint32_t index;
    // False makes the grid level compare the position with the cell, so that an actor that has
    // strayed widens later searches.
    if (key != 0 && m_grids)
        if (ActorGridLevel* grid = GridOfKey(key, &index))
            grid->RefreshEntry(index, actor, false);
}

void ActorGrid::Remove(Actor* actor, uint32_t* key)
{
    if (*key == 0 || !m_grids)
        return;
    Unlink(actor, *key);
    *key = 0;
    // Counted only here and when placements are forgotten; a move between cells in Place leaves
    // the actor on the grid.
    NoteOffGridChange();
}

void ActorGrid::QueryBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask) const
{
    if (!m_grids)
        return;
    // Queries do not change the grids: their count is read once.
    size_t count = m_grids->Count();
    for (size_t i = 0; i < count; ++i) {
        const ActorGridLevel* grid = (*m_grids)[i];
        // The entry count tells of emptiness only while the copies exist. Once they are dropped it
        // is 0 though the lists may hold actors, so such a grid is still asked.
        if (!grid->HasEntries() || grid->m_entryCount != 0)
            grid->QueryBox(out, lower, upper, mask);
    }
}

void ActorGrid::QueryNear(ActorQueryResult& out, const Vec3& point, uint32_t mask) const
{
    if (!m_grids)
        return;
    // Each grid searches its own cell size around the point, so coarse grids reach further than
    // fine ones.
    for (size_t i = 0; i < m_grids->Count(); ++i)
        (*m_grids)[i]->QueryNear(out, point, mask);
}

// The visit runs in the middle of a cell walk and must not place or remove actors: unlinking one
// clears its gridNext, which would end that walk early.
void ActorGrid::VisitCentresIn(const Vec3& lower, const Vec3& upper, void (*visit)(void* context, Actor* actor),
                               void* context) const
{
    if (!m_grids)
        return;
    for (size_t i = 0; i < m_grids->Count(); ++i)
        (*m_grids)[i]->VisitCentresIn(lower, upper, visit, context);
}

size_t ActorGrid::CentresToRead(const Vec3& lower, const Vec3& upper) const
{
    if (!m_grids)
        return 0;
    size_t count = 0;
    for (size_t i = 0; i < m_grids->Count(); ++i) {
        size_t more = (*m_grids)[i]->CentresToRead(lower, upper);
        // A grid without copies answers SIZE_MAX, and the sum stays there instead of wrapping
        // round to a small count.
        count = more > SIZE_MAX - count ? SIZE_MAX : count + more;
    }
    return count;
}
