#include "Shared/World/Core/Movement/SweepQuery.h"

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"

int32_t SweepQuery::Run(Level* level, uint32_t mask)
{
    results.Erase(0, results.Count());
    if (!level)
        return 0;
    // Room grows while the level fills it, up to the level's own limit.
    for (size_t room = 64;; room *= 4) {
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
