#pragma once
// A spiked mine once placed. It arms after ArmTime, then goes off when a
// player or a creature comes within Distance, when it is stuck on one of
// the three named turrets, or in any case after BoomTime. Stuck to an actor
// it follows it; when that actor goes it drops to the ground below. It
// belongs to the player who placed it, whose inventory lists it (weakly).
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class SpikedMineObject : public DeviceAI {
public:
    // Players and creatures set an armed mine off.
    static constexpr uint32_t kProximityMask = 0x28u;
    // The root and the static geometry: what a dropped mine lands on.
    static constexpr uint32_t kGroundMask = 0x3u;
    static constexpr float kDropDistance = 100.0f;
    static constexpr float kDropRadius = 0.5f;
    static constexpr float kRestHeight = 0.5f;

    static const ClassInfo s_classInfo;

    SpikedMineObject(const char* name, const char* typeKey, const char* meshFile);
    ~SpikedMineObject() override;

    const ClassInfo* GetClassInfo() const override;
    // The blast, the arming and proximity test, the following of what it
    // is stuck to.
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    // Idle, stuck to nothing.
    void Initialise() override;
    // Off its owner's list, then gone.
    void Destroy() override;
    // The blast (SMExpName at the mine), and the mine goes.
    void SpawnAttachedEffect() override;

    // Stuck to the actor (its offset and rotation are set by the caller).
    void SetStuckTo(Actor* actor);
    // The owner; a player lists the mine among its placed objects.
    void SetOwner(Actor* owner);
    Actor* GetOwner() const { return m_ownerLink.Get(); }
    Actor* GetStuckTo() const { return m_stuckLink.Get(); }
    float GetTimeInState() const;

    ActorRef m_ownerLink;
    String m_explosionName;  // "SMExpName"
    float m_boomTime = 0.0f;
    float m_armTime = 0.0f;
    float m_distance = 0.0f;
    ActorRef m_stuckLink;
    Vec3 m_stuckOffset {0.0f, 0.0f, 0.0f};
    Vec3 m_stuckRotation {0.0f, 0.0f, 0.0f};
    int32_t m_stuck = 0;

private:
    bool SensesSomething();
    bool OnNamedTurret() const;
    void FollowStuckActor();
};

inline SpikedMineObject* AsSpikedMineObject(Actor* actor)
{
    return KindCast<SpikedMineObject>(actor);
}
