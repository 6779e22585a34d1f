#include "Game/AI/Enemy/EnemyAINeighbours.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Base/GameActorList.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"

namespace {

size_t SlotOf(const Actor* actor, size_t mask)
{
    return size_t((reinterpret_cast<uintptr_t>(actor) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}

template <class Visit>
void ForEachOfTheTypes(uint32_t types, Visit visit)
{
    for (int32_t type = 0; type < 32; ++type)
        if (types >> type & 1)
            if (const std::vector<GameActor*>* actors = GameActorsOfAIType(type))
                for (GameActor* actor : *actors)
                    visit(actor);
}

struct GridVisit {
    Level* level;
    uint32_t types;
    const void* set;
};

} // namespace

std::vector<std::pair<uint64_t, EnemyAI*>> EnemyAINeighbours::s_found;

bool EnemyAINeighbours::TypeSet::Holds(const Actor* actor) const
{
    const size_t mask = slots.size() - 1;
    for (size_t i = SlotOf(actor, mask);; i = (i + 1) & mask) {
        if (slots[i] == actor)
            return true;
        if (!slots[i])
            return false;
    }
}

const EnemyAINeighbours::TypeSet& EnemyAINeighbours::SetOf(uint32_t types)
{
    // Each chooser type's types: five sets at most.
    static TypeSet kept[8];
    static size_t next = 0;
    TypeSet* set = nullptr;
    for (TypeSet& s : kept)
        if (s.types == types && !s.slots.empty())
            set = &s;
    if (set && set->version == GameActorListVersion())
        return *set;
    if (!set) {
        set = &kept[next];
        next = (next + 1) % std::size(kept);
    }
    set->types = types;
    set->version = GameActorListVersion();
    set->count = 0;
    ForEachOfTheTypes(types, [set](GameActor*) { ++set->count; });
    size_t size = 16;
    while (size < 2 * set->count)
        size *= 2;
    set->slots.assign(size, nullptr);
    ForEachOfTheTypes(types, [set, size](GameActor* actor) {
        size_t i = SlotOf(actor, size - 1);
        while (set->slots[i])
            i = (i + 1) & (size - 1);
        set->slots[i] = actor;
    });
    return *set;
}

void EnemyAINeighbours::Keep(Actor* actor, Level* level, uint32_t types)
{
    if (actor->level != level)
        return;
    EnemyAI* ai = AsEnemyAI(actor);
    if (!ai)
        return;
    const int32_t type = ai->GetKavanAIType();
    if (type >= 0 && type < 32 && (types >> type & 1))
        s_found.emplace_back(ai->GetListStamp(), ai);
}

void EnemyAINeighbours::InListOrder(std::vector<EnemyAI*>& out)
{
    std::sort(s_found.begin(), s_found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // A stray placed since the strays were taken is found twice.
    s_found.erase(std::unique(s_found.begin(), s_found.end()), s_found.end());
    for (const auto& found : s_found)
        out.push_back(found.second);
}

const std::vector<EnemyAI*>& EnemyAINeighbours::StraysOf(Level* level)
{
    // A few levels may run at once (a menu's beside the game's).
    static Strays kept[4];
    static size_t next = 0;
    Strays* strays = nullptr;
    for (Strays& s : kept)
        if (s.level == level)
            strays = &s;
    if (strays && strays->listVersion == EnemyAI::GetListVersion() &&
        strays->offGridChanges == ActorGrid::OffGridChanges())
        return strays->ais;
    if (!strays) {
        strays = &kept[next];
        next = (next + 1) % std::size(kept);
    }
    strays->level = level;
    strays->listVersion = EnemyAI::GetListVersion();
    strays->offGridChanges = ActorGrid::OffGridChanges();
    strays->ais.clear();
    for (EnemyAI* ai = EnemyAI::GetFirst(); ai; ai = ai->GetNext())
        if (ai->level == level && ai->spatialHandle == 0)
            strays->ais.push_back(ai);
    return strays->ais;
}

EnemyAINeighbours::Source EnemyAINeighbours::Gather(Level* level, const Vec3& point, float reach, uint32_t types,
                                                    std::vector<EnemyAI*>& out)
{
    out.clear();
    s_found.clear();
    const TypeSet& set = SetOf(types);
    if (set.count == 0)
        return Source::kNone;
    // Within reach by the sight tests' float arithmetic means within a few
    // units in the last place of it along each axis: the box is grown by
    // far more than the rounding of its own edges and of those tests. Not
    // finite: every one of the types is offered.
    const float size = std::fabs(point.x) + std::fabs(point.y) + std::fabs(point.z) + std::fabs(reach);
    const bool finite = std::isfinite(size);
    const float r = std::fabs(reach) + size * 0x1p-16f;
    const Vec3 lower{point.x - r, point.y - r, point.z - r};
    const Vec3 upper{point.x + r, point.y + r, point.z + r};
    auto inBox = [&](const Vec3& p) {
        return !finite || (p.x >= lower.x && p.x <= upper.x && p.z >= lower.z && p.z <= upper.z && p.y >= lower.y &&
                           p.y <= upper.y);
    };
    // The grid reads the actors of its cells around the point, of any kind
    // (a copy each, in a row); the types' lists read each of their actors
    // (a few lines each): the grid where it reads fewer than some three
    // times as many.
    const ActorGrid* grid = level && level->actorGrid && level->actorGrid->IsEnabled() ? level->actorGrid : nullptr;
    if (!grid || !finite || grid->CentresToRead(lower, upper) / 3 >= set.count) {
        ForEachOfTheTypes(types, [&](GameActor* actor) {
            if (inBox(actor->position))
                Keep(actor, level, types);
        });
        InListOrder(out);
        return Source::kLists;
    }
    GridVisit visit{level, types, &set};
    grid->VisitCentresIn(
        lower, upper,
        [](void* context, Actor* actor) {
            const GridVisit& v = *static_cast<const GridVisit*>(context);
            if (static_cast<const TypeSet*>(v.set)->Holds(actor))
                Keep(actor, v.level, v.types);
        },
        &visit);
    for (EnemyAI* ai : StraysOf(level))
        if (inBox(ai->position))
            Keep(ai, level, types);
    InListOrder(out);
    return Source::kGrid;
}
