#pragma once
// The multiplayer player. Declared here with its class record and the walk
// over the multiplayer players that the chain fire takes its targets from;
// the multiplayer players fill it in.
#include "Game/Actors/Player/Player.h"

class DMPlayer : public Player {
public:
    static const ClassInfo s_classInfo;

    DMPlayer() = default;
    DMPlayer(const char* name, const char* typeKey, const char* meshFile) : Player(name, typeKey, meshFile) {}
    ~DMPlayer() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // A teleport landed it at the point: every other multiplayer player of
    // its level within 2 units takes 1000 damage of type 8.
    void TelefragAt(const Vec3& point);
};

// The first multiplayer player of the level, and the next after player
// (not null); a null level matches any.
DMPlayer* FindMPPlayerInLevel(Level* level);
DMPlayer* FindNextMPPlayerInLevel(DMPlayer* player, Level* level);
