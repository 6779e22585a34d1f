#pragma once
// Where a multiplayer player enters the level, or, under the key
// "FlagSpawnPoint", where a capture-the-flag team's flag stands. It only
// carries data: a team number and the mask of the mode bits in which the
// point is removed. The modes find the points by type key and read their
// position and orientation.
#include <cstdint>

#include "Game/Actors/Base/GameActor.h"

class SpawnPoint : public GameActor {
public:
    static constexpr const char* kKey = "SpawnPoint";
    static constexpr const char* kFlagKey = "FlagSpawnPoint";
    // A record of its own, so that a point is told from another actor made
    // under its key before a cast.
    static const ClassInfo s_classInfo;

    SpawnPoint(const char* name, const char* typeKey, const char* meshFile);
    ~SpawnPoint() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool ReadProperty(PropertyReader& reader) override;

    // Whether the actor is a point of the key ("SpawnPoint" or
    // "FlagSpawnPoint"), case ignored, and not being destroyed.
    static SpawnPoint* AsLivePoint(Actor* actor, const char* key);

    int32_t teamName = 0;   // "TEAMNAME": 0 or 1
    int32_t modeFlags = 0;  // "ModeFlags": removed in these modes

private:
    static const PropertyTableRow s_properties[];
};
