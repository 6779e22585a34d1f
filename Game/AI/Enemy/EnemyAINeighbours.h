#pragma once
// The EnemyAIs of a level of some AI types near a point, found without a
// walk of the program-wide list, and given in the list's order: a creature
// choosing among those it sees then meets them, and settles ties, as the
// walk would. With thousands of creatures in a level the walk made every
// creature's choice cost the whole level.
#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class EnemyAI;
class Level;

class EnemyAINeighbours {
public:
    // Every EnemyAI whose level is `level`, whose AI type is one of
    // `types` (bit t for type t, 0 to 31) and whose position lies within
    // `reach` of the point along x, y and z, in list order (newest first);
    // a few farther ones may come too, and every one of the types where
    // the point or reach is not finite. From the level's actor grid or
    // from the types' lists, whichever reads fewer; says which.
    enum class Source { kNone, kLists, kGrid };
    static Source Gather(Level* level, const Vec3& point, float reach, uint32_t types, std::vector<EnemyAI*>& out);

private:
    // The level's EnemyAIs in no cell of its grid (no shapes, not yet
    // placed), in list order, made again when the list or the grids'
    // placements may have changed.
    struct Strays {
        Level* level = nullptr;
        uint32_t listVersion = 0;
        uint32_t offGridChanges = 0;
        std::vector<EnemyAI*> ais;
    };
    // The game actors of some types as a set of addresses, so that the
    // grid's actors of other kinds are passed over without being read.
    struct TypeSet {
        uint32_t types = 0;
        uint32_t version = 0;
        size_t count = 0;
        std::vector<const Actor*> slots;  // open addressing, a power of two

        bool Holds(const Actor* actor) const;
    };
    static const std::vector<EnemyAI*>& StraysOf(Level* level);
    static const TypeSet& SetOf(uint32_t types);
    // An EnemyAI of the level and of the types, with its list stamp.
    static void Keep(Actor* actor, Level* level, uint32_t types);
    static void InListOrder(std::vector<EnemyAI*>& out);

    static std::vector<std::pair<uint64_t, EnemyAI*>> s_found;
};
