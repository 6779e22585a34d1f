#pragma once
// The bag of bag tag: in that mode it registers with the mode when it is set
// up, and a multiplayer player touching it while nobody carries it takes it
// (the mode then keeps it above the carrier's head). It counts the time it
// lies free; a reset leaves it where it is, a respawn teleports it back to
// its start.
#include "App/Sound/SoundRef.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Shell/Countdown.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class DMPlayer;

class BagActor : public GameActor {
public:
    static constexpr const char* kRespawnEffect = "/Data/Particle/PROPS/MISC/TELEPORT/TELEPORT01.eff";
    static const ClassInfo s_classInfo;

    BagActor(const char* name, const char* typeKey, const char* meshFile);

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Initialise() override;
    void Update(float dt) override;
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    bool ReadProperty(PropertyReader& reader) override;

    // Free where it is: no holder, the free time from 0.
    void ResetBag();
    // Back at its start with the teleport effect.
    void RespawnBag();

    DMPlayer* GetHolder() const;
    float GetFreeTime() const { return freeTimer.elapsed; }

    ActorRef holder;
    Countdown freeTimer;
    SoundRef pickupSound;  // "PickupSound"
};

inline BagActor* AsBagActor(Actor* actor)
{
    return KindCast<BagActor>(actor);
}
