#pragma once
// A level's spatial hash of actors: a hierarchy of uniform grids over the
// level's horizontal extent in which every placed actor sits in one cell of
// one grid (small actors in fine grids, large ones in coarse grids). The
// actor keeps its key; the cells hold no ownership. Until it is built from
// a level with a world box the grid is disabled: placing and removing do
// nothing and queries find nothing.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/Bounds.h"

class Actor;
class ActorGridLevel;
class GridList;
class Level;
struct ActorQueryResult;

class ActorGrid {
public:
    ActorGrid() = default;
    ~ActorGrid() { Clear(); }
    ActorGrid(const ActorGrid&) = delete;
    ActorGrid& operator=(const ActorGrid&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // New grids over the level's world box; null disables the grid. A level
    // without a world box leaves it disabled as well.
    void Rebuild(Level* level);
    // New grids over the box, whatever the level (tools and tests).
    void Build(const Vec3& lower, const Vec3& upper);
    // Deletes the grids; the grid is disabled.
    void Clear();
    bool IsEnabled() const { return m_grids != nullptr; }

    // Places or moves the actor by its position and bounding radius. The
    // grid keeps a copy of both for its box query: whatever writes them
    // places the actor again, or refreshes the copy.
    void Place(Actor* actor, uint32_t* key);
    void Remove(Actor* actor, uint32_t* key);
    // The copy of the actor's position and radius, where it stays.
    void Refresh(const Actor* actor, uint32_t key);

    void QueryBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask) const;
    void QueryBox(ActorQueryResult& out, const Bounds& box, uint32_t mask) const { QueryBox(out, box.min, box.max, mask); }
    void QueryNear(ActorQueryResult& out, const Vec3& point, uint32_t mask) const;
    // Every placed actor of any kind whose centre lies in the box (bounds
    // included), in no set order; see ActorGridLevel::VisitCentresIn.
    void VisitCentresIn(const Vec3& lower, const Vec3& upper, void (*visit)(void* context, Actor* actor),
                        void* context) const;
    // How many actors that visit reads (SIZE_MAX for too many to count).
    size_t CentresToRead(const Vec3& lower, const Vec3& upper) const;
    // Moves on whenever an actor may have come to be in a level but in no
    // cell of its grid: it left a grid (removed, or the placements
    // forgotten) or joined a level (the level notes it). Whoever keeps the
    // actors that are in no cell knows when to look again.
    static uint32_t OffGridChanges() { return s_offGridChanges; }
    static void NoteOffGridChange() { ++s_offGridChanges; }
    // The near query of the level's volume lookups.
    void QueryRadius(ActorQueryResult& out, const Vec3& point, uint32_t mask) const { QueryNear(out, point, mask); }

    const GridList* GetGrids() const { return m_grids; }

private:
    void Unlink(Actor* actor, uint32_t key);
    // The grid and cell of a key; null for a key of no cell.
    ActorGridLevel* GridOfKey(uint32_t key, uint32_t* index) const;

    // Zeroes the key and links of every placed actor (before the grids go).
    void ForgetActors();

    Level* m_level = nullptr;
    GridList* m_grids = nullptr;
    static uint32_t s_offGridChanges;
};
