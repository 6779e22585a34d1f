#pragma once
// A creature that carries a rider (type key "MountAI"): at set-up it spawns
// its rider ("RiderName") and seats it on one of its hot points
// ("RiderPoint"), carries it every frame, never collides with it, and
// releases it into patrol when it dies. A raised alert sends it to
// investigate. The rider, usually a RiderAI, does the riding itself.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class MountAI : public EnemyAI {
public:
    static const ClassInfo s_classInfo;

    MountAI();
    MountAI(const char* name, const char* typeKey, const char* meshFile);
    ~MountAI() override;

    const ClassInfo* GetClassInfo() const override;
    // The creature's, then its rider placed on it.
    void Draw() override;
    // Every actor but its rider.
    bool CanCollideWithActor(Actor* other) override;
    bool ReadProperty(PropertyReader& reader) override;
    // The creature's, and its collisions asked of it.
    void Initialise() override;
    // The creature's, then its rider.
    void Setup() override;
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // Message 8: a raised alert means "Investigate".
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    // The creature's, then the rider lets go.
    void EnterDeath() override;

    void SpawnRider();
    Actor* GetRider() const { return m_rider.Get(); }

    String m_riderName;   // "RiderName"
    String m_riderPoint;  // "RiderPoint"
    ActorRef m_rider;
    int32_t m_hasRider = 0;

    static const PropertyTableRow* Table();
};
