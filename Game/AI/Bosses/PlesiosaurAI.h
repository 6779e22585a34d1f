#pragma once
// The scripted swimming boss (type key "PlesiosaurAI"): a game actor, not a
// creature, driven wholly by its own 26 action states. It swims along a
// level path at the surface or below it (the path follower's vertical
// offset is its depth), now and then looks above the water, dives and
// surfaces at random, bends its body with the path, and snaps at the player
// with whichever of five attacks has its hot point nearest. Its final stage
// ("LastStage") bursts out of the water and attacks from a fixed place.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class ActorPathFollower;
class Win32DX8_Draw;

class PlesiosaurAI : public GameActor {
public:
    enum SwimState : int32_t {
        kFastSwimAttack = 1,
        kAttackLeft = 2,
        kAttackRight = 3,
        kAttackSweepLeft = 4,
        kAttackSweepRight = 5,
        kLookAboveWater = 6,
        kSwimAbove = 7,
        kSwimUnder = 8,
        kDiveSwim = 9,
        kFastSwimUnder = 10,  // a second "FastSwimAttack", reachable by id only
        kSwimTurnLeftSlight = 11,
        kSwimTurnLeftMedium = 12,
        kSwimTurnLeftExtreme = 13,
        kSwimTurnRightSlight = 14,
        kSwimTurnRightMedium = 15,
        kSwimTurnRightExtreme = 16,
        kFlinch = 17,
        kEndSeqBurstUp = 18,
        kEndSeqIdle = 19,
        kEndSeqAttackCenter = 20,
        kEndSeqAttackCenterLeft = 21,
        kEndSeqAttackLeft = 22,
        kEndSeqAttackCenterRight = 23,
        kEndSeqAttackRight = 24,
        kEndSeqHurt = 25,
        kDie = 26,
    };
    static constexpr float kOutOfZone = 1e8f;
    static constexpr float kDiveSinkDelay = 1.5f;
    static constexpr float kSinkDelay = 3.0f;
    static constexpr float kRemoveDelay = 7.5f;

    static const ClassInfo s_classInfo;

    PlesiosaurAI();
    PlesiosaurAI(const char* name, const char* typeKey, const char* meshFile);
    ~PlesiosaurAI() override;

    const ClassInfo* GetClassInfo() const override;
    // With "ShowZones", the attack zones as debug circles.
    void Draw() override;
    // The five attack zones through the drawing (the engine's when none).
    void DrawZones(Win32DX8_Draw* draw);
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // Not while dead, flinching or hurt; then a flinch, a hurt or death.
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    virtual void UpdateSwimMode(float dt);
    virtual void UpdateSwimAbove(float dt);
    virtual void UpdateSwimUnder(float dt);
    virtual void UpdateDive(float dt);
    virtual void UpdateAttack(float dt);
    virtual void UpdateLook(float dt);
    virtual void UpdateReturnSlow(float dt);
    virtual void UpdateEndStage(float dt);
    virtual void UpdateEndAttack(float dt);
    virtual void UpdateHurt(float dt);
    virtual void UpdateDie(float dt);

    // The state by the path point's sideways motion since the last update.
    void ChooseTurn(float dt);
    // The first live actor of the level of AI type 2.
    Actor* FindPlayer();
    // Whether an attack started.
    bool ChooseAttack();
    bool ChooseEndAttack();
    void HeadHitTest();
    // The state, its animation not yet finished.
    void EnterState(int32_t id);
    bool AnimationDone() const { return animationEnded != 0; }
    // The follower of the path; logs once when there is none.
    ActorPathFollower* Follower();
    Vec3 HotPointPosition(const char* name);
    Actor* GetPlayer() const { return m_player.Get(); }

    int32_t m_swimMode = kSwimAbove;
    int32_t m_attackArmed = 0;
    ActorRef m_player;
    Vec3 m_pathPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_prevPathPoint{0.0f, 0.0f, 0.0f};
    float m_diveTime = 0.0f;
    float m_underTime = 0.0f;
    float m_aboveTime = 0.0f;
    float m_lookTime = 0.0f;
    int32_t m_lastStage = 0;        // "LastStage"
    int32_t m_showZones = 0;        // "ShowZones"
    float m_underDepth = 0.0f;      // "SUWD"
    float m_diveSpeed = 0.0f;       // "SUWDDS"
    float m_surfaceTime = 0.0f;     // "SUWMDT"
    float m_diveChance = 0.0f;      // "SUWC"
    float m_underwaterTime = 0.0f;  // "SAWMDT"
    float m_surfaceChance = 0.0f;   // "SAWC"
    float m_lookDelay = 0.0f;       // "FIDMT"
    float m_lookChance = 0.0f;      // "FIDC"
    float m_riseSpeed = 0.0f;       // "SAWSS"
    float m_headHitRadius = 0.0f;   // "AHRR"
    float m_headHitDamage = 0.0f;   // "AHRD"
    float m_forwardZone = 0.0f;     // "FZR"
    float m_leftZone = 0.0f;        // "LZR"
    float m_rightZone = 0.0f;       // "RZR"
    float m_sweepLeftZone = 0.0f;   // "SLZ"
    float m_sweepRightZone = 0.0f;  // "SRZ"
    float m_endZone = 0.0f;         // "ESZR"
    float m_deathTime = 0.0f;
    uint8_t m_missingPathLogged = 0;

    static const PropertyTableRow* Table();
};
