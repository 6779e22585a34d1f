#pragma once
// A mounted gun on two rotating bones: automatic, player-steered or manned
// by an AI. Declared here with its class record, the question the game
// actors' line of sight asks and the aim test the creatures ask while they
// duck from it; the devices fill it in.
#include <cstdint>

#include "Game/AI/Devices/DeviceAI.h"

class TurretObject : public DeviceAI {
public:
    // The turret type of a turret a player climbs into.
    static constexpr int32_t kPlayerTurret = 1;

    static const ClassInfo s_classInfo;

    TurretObject() = default;
    TurretObject(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile) {}
    ~TurretObject() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    bool IsPlayerTurret() const { return turretType == kPlayerTurret; }
    // Whether the turret points at the enemy (it ducks while it does). No
    // turret aims until the devices give it its bones.
    virtual bool AimedAt(Actor* enemy);

    int32_t turretType = 0;  // the current type
};
