#pragma once
// The on-foot view of a player: the camera stands at the player's eye (its
// height following at 80 % a frame), looks along the player's view and
// leans a little into a strafe.
#include "Game/Actors/Cameras/PlayerAttractorBase.h"

class PlayerCameraAttractor : public PlayerAttractorBase {
public:
    static const ClassInfo s_classInfo;
    // The lean per unit of sideways speed, its easing and its limit (radians).
    static constexpr float kLeanPerSpeed = 0.0066667f;
    static constexpr float kLeanEase = 0.1f;
    static constexpr float kLeanLimit = 0.053f;

    PlayerCameraAttractor();
    ~PlayerCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    Vec3 m_positionTarget{0.0f, 0.0f, 0.0f};
    Vec3 m_lookAtTarget{0.0f, 0.0f, 0.0f};
};
