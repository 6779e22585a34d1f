#pragma once
// The player character. Declared here with its class record and the
// question the game actors' line of sight asks; the player core fills it in.
#include "Game/Actors/Base/GameActor.h"

class TurretObject;

class Player : public GameActor {
public:
    static const ClassInfo s_classInfo;

    Player() = default;
    Player(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile) {}
    ~Player() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // The turret it steers; none while it uses none.
    TurretObject* GetTurretInUse() const { return nullptr; }
};
