#pragma once
// The game's pickup: what it gives by its pickup type, its texts, its
// respawn and a self-removal countdown. Declared here with its class record
// and the countdown's arming, which the stuck meshes use for the arrows
// they drop; the pickups fill in the rest, the countdown's run among it.
#include <cstdint>

#include "Shared/World/Core/EngineActors/Pickup.h"

class KavanPickup : public Pickup {
public:
    static const ClassInfo s_classInfo;

    KavanPickup(const char* name, const char* typeKey, const char* meshFile) : Pickup(name, typeKey, meshFile) {}
    ~KavanPickup() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // Arms the self-removal: the pickup goes after that many seconds.
    void SetRemovalTime(float seconds)
    {
        timedRemoval = 1;
        removalCountdown = seconds;
    }

    int32_t timedRemoval = 0;
    float removalCountdown = -1.0f;  // seconds; -1 off
};

inline KavanPickup* AsKavanPickup(Actor* actor)
{
    return KindCast<KavanPickup>(actor);
}
