#pragma once
// The torch of capture the flag: it stands at its spawn point, is taken by
// touch, rides on its carrier at the "FlagPoint" hot point, falls when the
// carrier dies, goes home when a team mate of its owner touches it or after
// 30 seconds on the ground, and is captured when its carrier brings it home.
// It tells the rules about every step; they score and announce.
#include <cstdint>

#include "Game/Actors/Base/GameActor.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "App/Sound/SoundRef.h"

class CtfTeam;
class DMPlayer;

class Flag : public GameActor, public CountdownListener {
public:
    enum State : int32_t { kAtHome = 0, kDropped = 1, kCarried = 2 };
    enum Sound : int32_t { kPickupSound, kDroppedSound1, kDroppedSound2, kReturnedSound, kCaptureSound, kSoundCount };
    static constexpr float kDropSeconds = 30.0f;
    static constexpr float kMass = 15.0f;
    static constexpr const char* kReturnEffect = "/Data/Particle/PROPS/MISC/TELEPORT/TELEPORT01.eff";
    static const ClassInfo s_classInfo;

    Flag(const char* name, const char* typeKey, const char* meshFile);
    ~Flag() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Update(float dt) override;
    void Draw() override;
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    void OnEnterVolume(Actor* volume) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void OnCountdownExpired(Countdown& countdown) override;

    void ReturnToSpawn();
    void Capture();
    void OnPickedUp();
    void Drop();

    DMPlayer* GetCarrier() const;
    bool IsCarried() const { return state == kCarried; }

    CtfTeam* team = nullptr;
    int32_t state = kAtHome;
    int32_t side = 0;  // "TEAMNAME"
    ActorRef carrier;
    SoundRef sounds[kSoundCount];
    Countdown dropCountdown;

private:
    // The flag as the carried flag of the carrier's view, placed below its hot point.
    void FollowCarrier(DMPlayer* player);
    static const PropertyTableRow s_properties[];
};

inline Flag* AsFlag(Actor* actor)
{
    return KindCast<Flag>(actor);
}
