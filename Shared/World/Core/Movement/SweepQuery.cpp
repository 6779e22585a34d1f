#include "Shared/World/Core/Movement/SweepQuery.h"

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"

int32_t SweepQuery::Run(Level* level, uint32_t mask)
{
    results.Erase(0, results.Count());
    if (!level)
        return 0;
    // Most boxes hold a few candidates: they are gathered on the stack and
    // only those found are copied.
    constexpr size_t kFirstRoom = 64;
    static_assert(kFirstRoom < Level::kMaxCandidates);
    Actor* first[kFirstRoom];
    ActorQueryResult few(first, kFirstRoom);
    level->GetCandidates(few, minimum, maximum, mask);
    if (few.Count() < kFirstRoom) {
        results.InsertRange(0, few.Count(), first);
        return int32_t(few.Count());
    }
    // Room grows while the level fills it, up to the level's own limit.
    for (size_t room = kFirstRoom * 4;; room *= 4) {
        if (room > Level::kMaxCandidates)
            room = Level::kMaxCandidates;
        results.Resize(room, nullptr);
        ActorQueryResult out(results.Begin(), room);
        level->GetCandidates(out, minimum, maximum, mask);
        size_t found = out.Count();
        if (found < room || room == Level::kMaxCandidates) {
            results.Resize(found, nullptr);
            return int32_t(found);
        }
    }
}

SweepQueryLease::SweepQueryLease(Level* level) : m_level(level), m_query(nullptr)
{
    if (!level) {
        m_query = &m_own.emplace();
        return;
    }
    if (level->sweepQueriesLent == level->sweepQueries.Count())
        level->sweepQueries.PushBack(new SweepQuery());
    m_query = level->sweepQueries[level->sweepQueriesLent++];
}

SweepQueryLease::~SweepQueryLease()
{
    if (!m_level)
        return;
    // As a new one: no box, no candidates (the room stays).
    m_query->results.Erase(0, m_query->results.Count());
    m_query->minimum = Vec3{0.0f, 0.0f, 0.0f};
    m_query->maximum = Vec3{0.0f, 0.0f, 0.0f};
    --m_level->sweepQueriesLent;
}
