#pragma once
// The tower boss (type key "Steracosaur"), made for one arena: the player
// takes refuge on a tower (the region "TowerRegion"), and while the player
// stands there the creature charges the tower's marker ("TowerMarker").
// Its head against the world knocks the player off the tower and stuns it;
// its head against the player throws and hurts the player. Stuck, it backs
// off to one of the markers "StuckMarker1" to "StuckMarker4". Like the
// other boss it is stunned at three health thresholds; its close attack is
// a hunt.
#include <cstdint>

#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Player;

class Steracosaur : public EnemyAI {
public:
    enum BossState : int32_t { kStunFallDown = 66, kStunGetUp = 67, kBackUp = 68 };
    enum BossBehaviour : int32_t { kStunnedHitTower = 14, kAttackTower = 15 };
    static constexpr int32_t kBossLastStateId = 68;
    static constexpr int32_t kBossBehaviourCount = 15;
    // The behaviour's name ends in a tab: a lookup by the plain name misses.
    static constexpr const char* kAttackTowerName = "AttackTower\t";
    static constexpr float kHitInterval = 2.0f;
    static constexpr float kStunnedTime = 8.0f;
    static constexpr float kPlayerBlowDamage = 7.0f;
    static constexpr int32_t kPlayerBlowDamageType = 2;
    static constexpr float kChargeTurnRange = 15.0f;

    static const ClassInfo s_classInfo;

    Steracosaur();
    Steracosaur(const char* name, const char* typeKey, const char* meshFile);
    ~Steracosaur() override;

    const ClassInfo* GetClassInfo() const override;
    // The creature's, the cooldowns, then a pending stun.
    void Update(float dt) override;
    void OnAnimationEnd() override;
    // The creature's, then the head blows; always handled.
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    void Initialise() override;
    // The creature's, then the markers by name.
    void Setup() override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t GetBehaviourCount() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    // Never while falling down or getting up; hardly while charging close.
    void TurnYawBy(float delta, float dt) override;
    // Backs up, then to a random stuck marker when all four exist.
    void AvoidToNavNode() override;
    // A hunt instead of a close attack.
    void AttackClose(float dt) override;
    void UpdateHunt(float dt) override;
    // The creature's choice, then whether the player is on the tower.
    int32_t SelectTarget() override;
    int32_t ChooseTarget() override;
    int32_t ReviewCombat() override;

    virtual int32_t GetLastStateId();
    virtual void EnterStunnedHitTower();
    virtual void UpdateStunnedHitTower(float dt);
    virtual void ExitStunnedHitTower();
    virtual void EnterStunFallDown();
    virtual void UpdateStunFallDown(float dt);
    virtual void ExitStunFallDown();
    virtual void EnterStunGetUp();
    virtual void UpdateStunGetUp(float dt);
    virtual void ExitStunGetUp();
    virtual void EnterBackUp();
    virtual void UpdateBackUp(float dt);
    virtual void ExitBackUp();
    virtual void EnterAttackTower();
    virtual void ChargeTower(float dt);
    virtual void ExitAttackTower();

    // The player the level's camera 0 follows; null without one.
    Player* FindArenaPlayer() const;
    // The head blow on the world (while charging a player on the tower)
    // and on a player.
    void HeadToWorld();
    void HeadToPlayer(Player* player);
    bool IsPlayerInTowerRegion() const { return m_playerInTowerRegion != 0; }

    char m_regionName[12] = "TowerRegion";
    ActorRef m_towerRegion;
    ActorRef m_towerMarker;
    ActorRef m_stuckMarkers[4];
    float m_playerHitInterval = kHitInterval;
    float m_playerHitCooldown = -1.0f;
    float m_worldHitInterval = kHitInterval;
    float m_worldHitCooldown = -1.0f;
    int32_t m_stunPending = 0;
    int32_t m_stunnedAt75 = 0;
    int32_t m_stunnedAt50 = 0;
    int32_t m_stunnedAt25 = 0;
    int32_t m_playerInTowerRegion = 0;
};
