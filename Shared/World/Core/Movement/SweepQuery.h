#pragma once
// A box and the candidate actors a level found in it. An actor's update
// gathers them once and every sweep of that update reuses them.
#include <cstdint>
#include <optional>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class Level;

struct SweepQuery {
    Vec3 minimum{0.0f, 0.0f, 0.0f};
    Vec3 maximum{0.0f, 0.0f, 0.0f};
    PtrVector<Actor> results;

    // Empties the results and fills them with the level's candidates of
    // the category mask in the box; the number found.
    int32_t Run(Level* level, uint32_t mask);
    void SetBox(const Vec3& centre, float halfSize)
    {
        minimum = Vec3{centre.x - halfSize, centre.y - halfSize, centre.z - halfSize};
        maximum = Vec3{centre.x + halfSize, centre.y + halfSize, centre.z + halfSize};
    }
    bool Contains(const Vec3& p) const
    {
        return p.x >= minimum.x && p.x <= maximum.x && p.y >= minimum.y && p.y <= maximum.y && p.z >= minimum.z &&
               p.z <= maximum.z;
    }
};

// The sweep query of one actor's update, lent by the level and given back
// empty, so that the update finds room for its candidates without asking
// the heap; one of its own without a level.
class SweepQueryLease {
public:
    explicit SweepQueryLease(Level* level);
    ~SweepQueryLease();
    SweepQueryLease(const SweepQueryLease&) = delete;
    SweepQueryLease& operator=(const SweepQueryLease&) = delete;

    SweepQuery& Query() { return *m_query; }

private:
    Level* m_level;
    SweepQuery* m_query;
    // Made only without a level: a lease from the level needs none.
    std::optional<SweepQuery> m_own;
};
