#pragma once
// A level actor that places pickups for multiplayer matches: up to five
// preferred pickup files, of which it creates the first the running mode's
// arsenal allows, on its own spot. Once that pickup is taken it waits its
// respawn time and places one again; a respawn time of 0 places one only
// when a mode asks (at the match's start).
#include <cstdint>
#include <vector>

#include "Engine/Core/Text/String.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class KavanPickup;

class MPPickup : public GameActor, public CountdownListener {
public:
    enum : int32_t { kIdle = 1, kRespawn = 2 };
    static constexpr int32_t kPreferredCount = 5;
    static constexpr float kPickupScale = 1.5f;
    static constexpr int32_t kPredatorPickupType = 53;

    MPPickup(const char* name, const char* typeKey, const char* meshFile);
    ~MPPickup() override;

    // The engine actor's update (not the game actor's), the countdown, and
    // the countdown started once the placed pickup has gone.
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // The respawn time is over: place again.
    void OnCountdownExpired(Countdown& countdown) override;
    void OnRespawnCountdown(Countdown& countdown) { OnCountdownExpired(countdown); }

    // ---- The spawner's own, in slot order ----
    virtual void SetEnabled(int32_t flag) { enabled = flag; }
    virtual int32_t IsEnabled() const { return enabled; }
    virtual void SetRespawnDelay(float seconds) { respawnCountdown.duration = seconds; }
    virtual float GetRespawnTime() const { return respawnTime; }

    // Places a pickup unless one lies there; 1 when one was placed.
    int32_t Respawn();
    // The first allowed pickup of the preferred files from the start index
    // on (wrapping), or null; refused ones are deleted at once.
    KavanPickup* ChooseAndCreate(int32_t start);
    // Whether the running mode's pickup classes and arsenal allow the type
    // (no mode: every type).
    static bool IsPickupAllowed(int32_t pickupType);
    // The same against the three words given.
    static bool IsPickupAllowed(int32_t pickupType, uint32_t classes, uint32_t arsenal, uint32_t excluded);

    KavanPickup* GetPlaced() const;

    int32_t modeFlags = 0;  // "ModeFlags": modes in which it places nothing
    int32_t random = 0;     // "Random"
    int32_t enabled = 1;
    float respawnTime = 0.0f;  // "RespawnTime"
    Countdown respawnCountdown;
    ActorRef placed;
    int32_t occupied = 0;
    String preferred[kPreferredCount];  // "PreferredPickup1" to 5
    std::vector<const String*> preferredList;

private:
    static const PropertyTableRow s_properties[];
    static const ModeTableRow s_table[];
    static const ModeTableChain s_chain;
};

// The spawner answers the game actor's class record: told apart by its class.
inline MPPickup* AsMPPickup(Actor* actor)
{
    return dynamic_cast<MPPickup*>(actor);
}
