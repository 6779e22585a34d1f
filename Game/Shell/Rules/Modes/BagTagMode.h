#pragma once
// Keep-away around one bag: the player who holds it carries it above his
// head and collects carrying time; killing the carrier frees the bag where
// it falls, a fall or a crush sends it back to its start. The score is the
// whole seconds carried; the limit is given in minutes of carrying.
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class BagActor;

class BagTagMode : public ClassicDeathmatchMode {
public:
    static constexpr const char* kTextTable = "$\\Data\\Text\\MultiBagTag.txm";
    static constexpr const char* kCarryPoint = "monkeypoint";
    static constexpr float kCarryHeight = 2.5f;

    BagTagMode();
    ~BagTagMode() override;

    // The deathmatch update, the bag on its carrier, the carrier's time.
    void Update(float dt) override;
    const char* GetName() const override { return "BagTag"; }
    // Only the balance moves: the score is the carrying time.
    void OnPlayerKilled(DMPlayer* victim, DMPlayer* killer) override { MultiplayerMode::OnPlayerKilled(victim, killer); }
    void FinishMatch() override;
    void RestartMatch() override;
    void OnSpecialKill(DMPlayer* player) override;
    void EndOfMatch() override;

    // The bag's touch took it (null: nobody carries it).
    void OnBagPickedUp(DMPlayer* player);
    void SetBag(BagActor* bag);
    BagActor* GetBag() const;
    DMPlayer* GetCarrier() const;

    // The running rules as this mode (checked by its bit), or null.
    static BagTagMode* GetRunning();

    ActorRef carrier;
    ActorRef bag;
    // The limit is turned into seconds at the first restart only.
    bool limitInSeconds = false;

private:
    // The carrier's clocks stopped and its icon off, the carrier forgotten,
    // the bag collidable again.
    void ReleaseCarrier();
};
