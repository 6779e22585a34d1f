#pragma once
// The blended camera through which one player's view is drawn. Each frame
// it keeps exactly the player attractor that fits the player's situation
// (on foot, flag orbit, remote device, the three flight views), unless an
// override attractor (the death or guided-device follow camera) is
// installed; it adds the damage shake as a roll, holds the roll in flight,
// shows a steered guided device's view and keeps the level's clip planes.
#include <cstdint>

#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

class CameraAttractorBase;
class Player;

class PlayerViewCamera : public BlendedCamera {
public:
    static const ClassInfo s_classInfo;

    // The player attractors, one slot each.
    enum AttractorSlot : int32_t { kDefault, kChase, kCockpit, kOrbit, kFlag, kRC, kSlotCount };
    // Bit 0 of the mark word tells a player's view camera.
    static constexpr uint32_t kViewCameraMark = 0x1;
    // Without clip planes of the level's own.
    static constexpr float kNearPlane = 0.04f;
    static constexpr float kFarPlane = 5000.0f;
    static constexpr int32_t kUpdateOrder = 126;
    // The roll limit of the flight views (radians).
    static constexpr float kFlightRollLimit = 0.3f;
    // The smoothing of the guided device's roll.
    static constexpr float kGuidedRollFactor = 0.027f;

    explicit PlayerViewCamera(const char* name = "PlayerViewCamera");
    ~PlayerViewCamera() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;
    // The attractors go with the camera.
    void Destroy() override;
    void OnEnterVolume(Actor* volume) override;
    void OnExitVolume(Actor* volume) override;
    void PrepareView() override;
    void ResetOffset() override;

    void SetPlayer(Player* player) { m_player = player; }
    Player* GetPlayer() const { return m_player; }
    // Called by the player's update after its movement.
    void RefreshTransform();

    // With a level: the override attractor is destroyed and each player
    // attractor removed from the level and deleted.
    void RemoveAttractors();
    // The attractor that replaces the player attractors until cleared
    // (weak: it reads null once it is gone).
    void SetOverrideAttractor(CameraAttractorBase* attractor);
    CameraAttractorBase* GetOverrideAttractor() const;
    CameraAttractorBase* GetAttractor(AttractorSlot slot) const { return m_attractors[slot]; }
    // The one player attractor that is set, null for none.
    CameraAttractorBase* GetPlayerAttractor() const;

    // Only while no shake runs; modes 1 and 4 roll one way, 2 and 3 the other.
    void StartShake(int32_t mode, float amplitude, float frequency);
    int32_t GetShakeMode() const { return m_shakeMode; }
    float GetShakeValue() const { return m_shakeValue; }
    void SetRoll(float roll);
    float GetRollTarget() const { return m_rollTarget; }
    // The camera's own roll (radians).
    float GetRoll() const { return roll; }
    void SetPositionByValue(Vec3 point) { Actor::SetPosition(point); }

    void SetViewPosition(int32_t viewPosition) { m_viewPosition = viewPosition; }
    int32_t GetViewPosition() const { return m_viewPosition; }
    int32_t IsUnderwater() const { return m_cameraUnderwater; }

    // ---- Members, in order ----
    Player* m_player = nullptr;
    int32_t m_viewPosition = 0;
    int32_t m_shakeMode = 0;
    float m_shakeAmplitude = 0.0f;
    float m_shakeFrequency = 0.0f;
    float m_shakeValue = 0.0f;
    float m_shakeTime = 0.0f;
    Vec3 m_guidedAngles{0.0f, 0.0f, 0.0f};
    float m_guidedRollGoal = 0.0f;
    float m_rollTarget = 0.0f;
    float m_roll = 0.0f;
    float m_blendFactors[3] = {0.1f, 0.1f, 0.1f};
    ActorRef m_override;
    CameraAttractorBase* m_attractors[kSlotCount] = {};
    int32_t m_cameraUnderwater = 0;

private:
    // The slot the player's situation asks for; -1 for no change.
    int32_t ChooseSlot() const;
    void CreateAttractor(int32_t slot);
    void AdvanceShake(float dt);
    // The roll eases toward the target by the factor, taking it within 0.01.
    void SmoothRoll(float factor);
    bool MultiplayerViewHooks() const;
};

inline PlayerViewCamera* AsPlayerViewCamera(Actor* actor)
{
    return KindCast<PlayerViewCamera>(actor);
}
