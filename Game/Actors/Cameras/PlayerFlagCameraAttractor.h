#pragma once
// An orbiting view of the player, turned by its look input; while it lives
// the held weapon of the top level's first player is hidden.
#include "Game/Actors/Cameras/PlayerAttractorBase.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class PlayerFlagCameraAttractor : public PlayerAttractorBase {
public:
    static const ClassInfo s_classInfo;
    static constexpr float kOrbitDistance = 10.0f;
    static constexpr float kTurnRate = 0.1f;

    PlayerFlagCameraAttractor();
    ~PlayerFlagCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    Vec3 m_lookAtTarget{0.0f, 0.0f, 0.0f};
    Vec3 m_positionTarget{0.0f, 0.0f, 0.0f};
    // About X, Y and Z; they grow with the input, never wrapped.
    Vec3 m_orbitAngles{0.0f, 0.0f, 0.0f};

private:
    // The player whose weapon was hidden.
    ActorRef m_weaponOwner;
};
