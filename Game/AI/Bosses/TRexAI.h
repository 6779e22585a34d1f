#pragma once
// A boss creature (type key "TRexAI"): it fights as a creature does, grows
// frustrated after three attacks in a row that did not hurt its target, and
// is stunned the first time its health falls below each of three quarters,
// one half and one quarter of its maximum.
#include <cstdint>

#include "Game/AI/Enemy/EnemyAI.h"

class TRexAI : public EnemyAI {
public:
    enum BossState : int32_t { kFrustratedState = 66, kStunnedState = 67 };
    enum BossBehaviour : int32_t { kFrustrated = 14 };
    static constexpr int32_t kBossLastStateId = 67;
    static constexpr int32_t kBossBehaviourCount = 14;
    static constexpr int32_t kFailedAttacksToFrustration = 3;
    static constexpr float kFrustrationTime = 6.0f;

    static const ClassInfo s_classInfo;

    TRexAI();
    TRexAI(const char* name, const char* typeKey, const char* meshFile);
    ~TRexAI() override;

    const ClassInfo* GetClassInfo() const override;
    // The creature's, then a pending stun.
    void Update(float dt) override;
    // Counts the attacks that failed; ends "Frustrated" and "Stunned".
    void OnAnimationEnd() override;
    void Initialise() override;
    // The creature's, then the stun thresholds.
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t GetBehaviourCount() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    // The creature's, noting the target's health as the attack starts.
    void StartAttack() override;

    virtual int32_t GetLastStateId();
    virtual void EnterFrustratedBehaviour();
    virtual void UpdateFrustratedBehaviour(float dt);
    virtual void ExitFrustratedBehaviour();
    virtual void EnterFrustratedState();
    virtual void UpdateFrustratedState(float dt);
    virtual void ExitFrustratedState();
    virtual void EnterStunnedState();
    virtual void UpdateStunnedState(float dt);
    virtual void ExitStunnedState();

    float m_targetHealthAtAttack = 0.0f;
    int32_t m_failedAttacks = 0;
    int32_t m_stunPending = 0;
    int32_t m_stunnedAt75 = 0;
    int32_t m_stunnedAt50 = 0;
    int32_t m_stunnedAt25 = 0;
};
