#pragma once
// Picks where a multiplayer player (re)enters the level: among the live
// "SpawnPoint" actors of the top level (at most the first 128 of its actor
// list), from a random start, the first with no other multiplayer player
// within 3 units, cyclically; the start when all are taken. Each spawn of a
// player asks the mode's chooser. A level without a usable point gives no
// candidate: the chooser then answers false and leaves the outputs alone.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class DMPlayer;
class Level;

struct SpawnCandidate {
    Vec3 position;
    Vec3 facing;  // Euler angles
};

class SpawnChooser {
public:
    WORLD_ALLOCATED_CLASS

    static constexpr int32_t kMaxCandidates = 128;
    // Another player nearer than 3 units takes the point.
    static constexpr float kTakenDistanceSquared = 9.0f;
    // Where the random start's reseed reads its time stamp (the platform's,
    // which is the headless clock's when headless); tests put their own.
    using TimeStampSource = uint64_t (*)();

    SpawnChooser() = default;
    virtual ~SpawnChooser() = default;
    SpawnChooser(const SpawnChooser&) = delete;
    SpawnChooser& operator=(const SpawnChooser&) = delete;

    // True with the point's position and facing; false (outputs untouched)
    // when the level offers the player no point.
    virtual bool ChooseSpawnPoint(DMPlayer* player, Vec3* position, Vec3* facing) = 0;

    // Null puts the platform's back.
    static void SetTimeStampSource(TimeStampSource source);
    // 0 for one candidate; else the generator reseeded from the time stamp
    // and u * (n - 1) rounded, with u in [0, 1).
    static int32_t PickSpawnIndex(int32_t count);
    // From start on, cyclically, the first candidate without another
    // multiplayer player of the level within 3 units; start when none is free.
    static int32_t FindFreeSpawnPoint(const SpawnCandidate* candidates, int32_t count, int32_t start,
                                      const DMPlayer* player, Level* level);

protected:
    // The live "SpawnPoint" actors of the level, all (side < 0) or those of
    // the side; at most kMaxCandidates, in the order of the level's list.
    static int32_t CollectCandidates(Level* level, int32_t side, SpawnCandidate* out);
    // Pick, skip taken points, copy out; false without candidates.
    static bool ChooseAmong(const SpawnCandidate* candidates, int32_t count, const DMPlayer* player, Level* level,
                            Vec3* position, Vec3* facing);
};
