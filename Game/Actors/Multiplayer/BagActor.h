#pragma once
// The bag of bag tag. In that mode it registers with the mode when it is set
// up (in any other it deletes itself); a multiplayer player touching it
// while nobody carries it takes it (the mode then keeps it above the
// carrier's head, and the carrier's own view does not draw it). Dropped, it
// waits 30 s for a taker before it teleports back to its start. It only
// ever falls: upward and sideways speeds are taken away each frame.
#include "App/Sound/SoundRef.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class DMPlayer;

class BagActor : public GameActor, public CountdownListener {
public:
    static constexpr const char* kRespawnEffect = "/Data/Particle/PROPS/MISC/TELEPORT/TELEPORT01.eff";
    static constexpr float kReturnSeconds = 30.0f;
    enum State : int32_t { kIdle1 = 1, kIdle2 = 2 };
    static const ClassInfo s_classInfo;

    BagActor(const char* name, const char* typeKey, const char* meshFile);

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Initialise() override;
    void Update(float dt) override;
    void Draw() override;
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    bool ReadProperty(PropertyReader& reader) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // The return countdown ran out: back to the start.
    void OnCountdownExpired(Countdown& countdown) override;

    // Dropped where it is: no holder, the dropped sound, the return
    // countdown from 0.
    void ResetBag();
    // A reset of the bag is its drop, not the game actor's respawn.
    void Reset() override { ResetBag(); }
    // Back at its start with the teleport effect and the respawn sound at
    // both places; the countdown is not restarted.
    void RespawnBag();
    // The bag's respawn is RespawnBag, not the game actor's reset.
    void Respawn() { RespawnBag(); }

    DMPlayer* GetHolder() const;
    float GetFreeTime() const { return returnTimer.elapsed; }

    SoundRef pickupSound;   // "PickupSound"
    SoundRef droppedSound;  // "DroppedSound"
    SoundRef respawnSound;  // "RespawnSound"
    Countdown returnTimer;
    ActorRef holder;

private:
    void PlayAtBag(const SoundRef& sound);
    void SpawnTeleportEffect();
};

inline BagActor* AsBagActor(Actor* actor)
{
    return KindCast<BagActor>(actor);
}
