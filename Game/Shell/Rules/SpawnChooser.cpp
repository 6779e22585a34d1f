/*
 * Chooses where a player enters the level. Both choosers copy the live spawn points into a local
 * array, pick a random start index and walk on from it to the first point clear of other players;
 * they differ only in the side they filter by. The time stamp source is shared by all choosers,
 * and each pick among two or more points reseeds the random generator from it.
 */
#include "Game/Shell/Rules/SpawnChooser.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/AI/Level/SpawnPoint.h"
#include "Game/Shell/Rules/IndividualSpawnChooser.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Rules/TeamSpawnChooser.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

SpawnChooser::TimeStampSource g_timeStamp = nullptr;

Level* TopLevel()
{
    return g_game ? g_game->GetTopLevel() : nullptr;
}

} // namespace

void SpawnChooser::SetTimeStampSource(TimeStampSource source)
{
    g_timeStamp = source;
}

int32_t SpawnChooser::PickSpawnIndex(int32_t count)
{
    if (count <= 1)
        return 0;
    const uint64_t stamp = g_timeStamp ? g_timeStamp() : ReadTimeStamp();
    // Only the low 32 bits of the stamp become the seed, so equal stamps give equal picks.
    SeedRandom(int32_t(uint32_t(stamp)));
    const double u = double(Random()) * (1.0 / 2147483648.0);
    // With 4 candidates and u = 0.6, 1.8 rounds to 2. Since u stays below 1, the result never
    // exceeds count - 1.
    return int32_t(std::lround(u * double(count - 1)));
}

int32_t SpawnChooser::FindFreeSpawnPoint(const SpawnCandidate* candidates, int32_t count, int32_t start,
                                         const DMPlayer* player, Level* level)
{
    for (int32_t step = 0; step < count; ++step) {
        // With 5 candidates and start 3, the order is 3, 4, 0, 1, 2.
        const int32_t index = (start + step) % count;
        bool taken = false;
        for (DMPlayer* other = FindMPPlayerInLevel(level); other && !taken;
             other = FindNextMPPlayerInLevel(other, level)) {
            // The player's own old position must not block a point.
            if (other == player)
                continue;
            const Vec3 offset = other->position - candidates[index].position;
            // Compares squared lengths, which saves a root; a distance of exactly 3 still counts
            // as taken.
            taken = Dot(offset, offset) <= kTakenDistanceSquared;
        }
        if (!taken)
            return index;
    }
    return start;
}

int32_t SpawnChooser::CollectCandidates(Level* level, int32_t side, SpawnCandidate* out)
{
    if (!level)
        return 0;
    int32_t count = 0;
    level->ForEachActor([&](Actor* actor) {
        SpawnPoint* point = SpawnPoint::AsLivePoint(actor, SpawnPoint::kKey);
        // Points beyond the array's capacity are skipped, and a negative side turns the team
        // filter off.
        if (!point || count >= kMaxCandidates || (side >= 0 && point->teamName != side))
            return;
        out[count].position = point->position;
        point->GetRotationEuler(out[count].facing);
        ++count;
    });
    return count;
}

bool SpawnChooser::ChooseAmong(const SpawnCandidate* candidates, int32_t count, const DMPlayer* player, Level* level,
                               Vec3* position, Vec3* facing)
{
    // Checked before picking, because PickSpawnIndex answers 0 even for an empty list.
    if (count <= 0)
        return false;
    const int32_t index = FindFreeSpawnPoint(candidates, count, PickSpawnIndex(count), player, level);
    if (position)
        *position = candidates[index].position;
    if (facing)
        *facing = candidates[index].facing;
    return true;
}

bool IndividualSpawnChooser::ChooseSpawnPoint(DMPlayer* player, Vec3* position, Vec3* facing)
{
    Level* level = TopLevel();
    SpawnCandidate candidates[kMaxCandidates];
    const int32_t count = CollectCandidates(level, -1, candidates);
    return ChooseAmong(candidates, count, player, level, position, facing);
}

bool TeamSpawnChooser::ChooseSpawnPoint(DMPlayer* player, Vec3* position, Vec3* facing)
{
    Level* level = TopLevel();
    Team* team = player ? player->GetTeam() : nullptr;
    SpawnCandidate candidates[kMaxCandidates];
    // A player without a team passes -1 and may get any point.
    const int32_t count = CollectCandidates(level, team ? team->GetSide() : -1, candidates);
    return ChooseAmong(candidates, count, player, level, position, facing);
}
