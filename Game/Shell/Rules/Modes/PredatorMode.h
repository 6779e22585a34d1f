#pragma once
// A deathmatch with one predator at a time: doubled health and damage, a
// faster run and every boost shown full on its HUD. A player becomes the
// predator by collecting the predator pickup or by killing the predator; a
// kill as or of the predator is a predator kill, and the score is the kills
// plus four times the predator kills.
#include <cstdint>

#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class PredatorMode : public ClassicDeathmatchMode {
public:
    static constexpr const char* kTextTable = "$\\Data\\Text\\MultiPredator.txm";
    static constexpr int32_t kPredatorPickupType = 53;
    static constexpr float kPredatorHealth = 200.0f;
    static constexpr float kNormalHealth = 100.0f;
    static constexpr float kPredatorSpeed = 1.5f;
    static constexpr float kPredatorDamage = 2.0f;
    static constexpr int32_t kBoostLevel = 5;

    PredatorMode();
    ~PredatorMode() override;

    const char* GetName() const override { return "Predator"; }
    void OnPlayerKilled(DMPlayer* victim, DMPlayer* killer) override;
    void RestartMatch() override;
    void OnPlayerJoined(DMPlayer*) override {}

    // The old predator back to normal, the player (or nobody) the new one.
    void SetPredator(DMPlayer* player);
    // The predator pickup back at its spawner (none known: nothing).
    void RespawnPredatorPickup();
    DMPlayer* GetPredator() const;
    // The pickup spawner of the predator pickup stores itself here.
    void SetPredatorSpawner(Actor* spawner) { predatorSpawner.Set(spawner); }

    // The running rules as this mode (checked by its bit), or null.
    static PredatorMode* GetRunning();

    ActorRef predator;         // weak: a player may leave
    int32_t font = 1;          // of the game's font table
    ActorRef predatorSpawner;  // weak
};
