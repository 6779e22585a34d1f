#pragma once
// The soldier (type key "HumanAI"): an EnemyAI that takes cover behind
// markers and pops out to shoot, evades, calls out to its squad, surrenders,
// cowers, follows a leader, assaults toward markers, rides a mount, talks
// with a moving jaw, flinches when hit and loses its head, arms and legs to
// heavy damage.
//
// Spread over files by concern: HumanAI.cpp (members, keys, the tables,
// the life cycle, idle, locomotion and turning, backpedal and strafe, the
// collision switch), HumanAICombat.cpp (attack or cover, cover search, the
// pop-out sequence, evades, call-outs, criticals and the squad behaviours)
// and HumanAIDamage.cpp (flinches, hit zones, dismemberment, gibs, landings
// of thrown soldiers, death states, crushing and the jaw).
//
// Every soldier is also in a program-wide list of its own, newest first.
// Markers, the leader and the mount are weak references: one that goes
// reads null.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class AIMarker;
class Particle;

class HumanAI : public EnemyAI {
public:
    // ---- Its own action states ----
    enum HumanState : int32_t {
        kCallOut = 66,
        kUsePullDown1 = 67,
        kUsePullDown2 = 68,
        kUsePush1 = 69,
        kUsePush2 = 70,
        kCornerCover = 71,
        kPopoutLeft = 72,
        kPopoutRight = 73,
        kCoverSquat = 74,
        kSquatPopoutLeft = 75,
        kSquatReturnLeft = 76,
        kSquatPopLeftIdle = 77,
        kSquatPopLeftShoot = 78,
        kSquatPopoutRight = 79,
        kSquatReturnRight = 80,
        kSquatPopRightIdle = 81,
        kSquatPopRightShoot = 82,
        kSquatPopup = 83,
        kSquatPopupIdle = 84,
        kSquatPopupShoot = 85,
        kBackPedal = 86,
        kStrafeLeft = 87,
        kStrafeRight = 88,
        kSurrenderKneel = 89,
        kSurrenderStand = 90,
        kSurrenderRun = 91,
        kSurrenderRotate = 92,
        kCower = 93,
        kRunningDeath = 94,
        kProneDeath = 95,
        kCrouchDeath = 96,
        kSquatDeath = 97,
        kSurrenderStandDeath = 98,
        kSurrenderKneelDeath = 99,
        kBackPedalDeath = 100,
        kFallForwardDeath = 101,
        kMountedIdle = 102,
        kEvadeHopLeft = 103,
        kEvadeHopRight = 104,
        kEvadeDiveLeft = 105,
        kEvadeDiveRight = 106,
        kEvadeProneLeft = 107,
        kEvadeProneRight = 108,
        kHeadShotDeath = 109,
        kLeftArmDeath = 110,
        kRightArmDeath = 111,
        kLeftLegDeath = 112,
        kRightLegDeath = 113,
        kInjuredStand = 114,
        kInjuredWalk = 115,
        kInjuredRun = 116,
        kInjuredRotate = 117,
        kCrushedDeath = 118,
        kSwarmBoreFinish = 119,
        kSwarmBoreDeath = 120,
        kStealthDeath = 121,
        kTeleportOut = 122,
        kTeleportIn = 123,
        kElectrocution = 124,
    };
    // ---- Its own behaviours ----
    enum HumanBehaviour : int32_t {
        kHoldPosition = 14,
        kFollower = 15,
        kCowerBehaviour = 16,
        kCowerFollower = 17,
        kAssault = 18,
        kTakeCover = 19,
        kSurrender = 20,
        kMounted = 21,
        kFollowUsingCover = 22,
    };
    static constexpr int32_t kHumanBehaviourCount = 22;

    // ---- Body parts (numbers of the script event and the part damage) ----
    enum BodyPart : int32_t { kHeadPart = 0, kNoPart = 1, kLeftArm = 2, kRightArm = 3, kLeftLeg = 4, kRightLeg = 5 };
    static constexpr uint32_t kHead = 0x1;
    static constexpr uint32_t kAllLimbs = 0x1F;
    // ---- Cover search states ----
    enum CoverSearchState : int8_t { kNotSearched = 0, kCoverGivenUp = 1, kCoverHeld = 2, kNoCoverFound = 3 };
    // ---- Pop-out phases ----
    enum PopoutPhase : uint8_t { kNoPopout = 0, kPoppingOut = 1, kReturning = 2 };

    static constexpr int32_t kFlinchFrames = 49;  // 0 to 48; 49 none
    static constexpr int32_t kJawBone = 12;
    static constexpr int32_t kVoiceSoundGroup = 2;
    static constexpr const char* kBloodStreamEffect = "$\\Data\\Particle\\ovel\\blood\\bloodstream.eff";
    static constexpr const char* kHeadBurstEffect = "$\\Data\\Particle\\brume\\head_gib\\head_poof.eff";
    static constexpr const char* kGibEffect = "Data\\Particle\\BRUME\\BLOOD_BIGGIB\\biggib01.eff";

    static const ClassInfo s_classInfo;

    HumanAI();
    HumanAI(const char* name, const char* typeKey, const char* meshFile);
    ~HumanAI() override;

    // ---- Engine operations it overrides ----
    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Update(float dt) override;
    void OnAnimationEnd() override;
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    void OnModeChanged(const char* previousName) override;
    // Voices (sound group 2) are refused once the head is gone.
    bool AllowsSound(int32_t soundGroup) override;
    // A kept blood stream that ends is forgotten.
    void DetachEffect(Particle* particle) override;

    // ---- Game actor operations it overrides ----
    int32_t GetBehaviourCount() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    bool CanEnterBehaviour(int32_t id) override;
    void SetAIMarker(Actor* marker) override;

    // ---- EnemyAI operations it overrides ----
    void GoIdle() override;
    void SetWalkPace() override;
    void SetRunPace() override;
    void StartRotate(float angle) override;
    void CheckFalling(float dt) override;
    void StartLocomotion() override;
    void AvoidToNavNode() override;
    void ChooseDeathState() override;
    void ChaseMoveTarget(float dt) override;
    void ReactToNoise(Actor* source, const NoiseRecord& noise) override;
    void EnterDeath() override;
    void EnterAttack() override;
    void UpdateAttack(float dt) override;
    void EnterFlee() override;
    void UpdateFlee(float dt) override;
    int32_t ReviewCombat() override;
    int32_t TryWeaponAttack() override;
    void OnAttackReset() override;
    void OnLostContact() override;
    void EngageTarget() override;
    void OnCritical() override;
    void ExtraReaction() override;
    void Respawn() override;

    // ---- Its own operations, in their order ----
    virtual bool TryTeleport();
    // Action states.
    virtual void EnterCallOut();
    virtual void EnterUse();
    virtual void EnterCornerCover();
    virtual void UpdateCornerCover(float dt);
    virtual void EnterPopout();
    virtual void UpdatePopout(float dt);
    virtual void EnterCoverSquat();
    virtual void UpdateCoverSquat(float dt);
    virtual void EnterEvade();
    virtual void EnterCrushedDeath();
    virtual void UpdateCrushedDeath(float dt);
    virtual void ExitTeleportOut();
    // Behaviours.
    virtual void EnterHoldPosition();
    virtual void UpdateHoldPosition(float dt);
    virtual void ExitHoldPosition();
    virtual void UpdateFollower(float dt);
    virtual void UpdateCower(float dt);
    virtual void EnterCowerFollower();
    virtual void UpdateCowerFollower(float dt);
    virtual void UpdateAssault(float dt);
    virtual void EnterTakeCover();
    virtual void UpdateTakeCover(float dt);
    virtual void ExitTakeCover();
    virtual void EnterSurrender();
    virtual void UpdateSurrender(float dt);
    virtual void EnterMounted();
    virtual void UpdateMounted(float dt);
    virtual void ExitMounted();
    virtual void EnterFollowUsingCover();
    virtual void UpdateFollowUsingCover(float dt);
    virtual void ExitFollowUsingCover();
    // Think steps.
    virtual int32_t ChooseStandMarker();
    virtual int32_t ChooseAssaultMarker();
    virtual int32_t CoverSearch();

    // ---- What scripts, events and weapons call ----
    virtual void SetFollowTarget(Actor* target);
    virtual void SetWantsCover(uint8_t wants);
    virtual void StartJabber(uint8_t speechLevel);
    virtual void StopJabber();
    virtual void RemoveBodyPart(int32_t part);
    virtual void SetSwarmBoreParticle(int32_t part, bool start);
    // Crushed by something falling from the point (a tree's trunk).
    virtual void Crush(const Vec3& point);
    void SetCoverMarker(Actor* marker);
    void SetAssaultMarker(Actor* marker);
    void SetRidingPoint(Actor* mount, int32_t mountHotPoint);
    void ClearRidingPoint();
    // Places a mounted soldier on its mount's hot point.
    void UpdateRiderTransform();

    // ---- Queries ----
    bool HasLostHead() const { return (bodyPartMask & kHead) == 0; }
    // At least one of the five parts is gone.
    bool HasLostLimb() const { return (bodyPartMask & kAllLimbs) != kAllLimbs; }
    bool CanBeGravityHeld() const { return m_canBeGravityHeld != 0; }
    bool IsHoldingPosition() const { return holdPosition != 0; }
    bool IsBusy() const { return m_busy != 0; }
    Actor* GetFollowTarget() const { return m_followTarget.Get(); }
    AIMarker* GetCoverMarker() const;
    Actor* GetStandMarker() const { return m_standMarker.Get(); }
    Actor* GetAssaultMarker() const { return m_assaultMarker.Get(); }
    Actor* GetMount() const { return m_mount.Get(); }
    static HumanAI* GetFirstHuman() { return s_firstHuman; }
    HumanAI* GetNextHuman() const { return m_nextHuman; }

    // ---- Pieces the files share ----
    // Start values of every member (the key table's defaults).
    void ResetHumanState();
    // Every mesh part shown again and the limb bits full.
    void RestoreBodyParts();
    // Collision parts, shadow: low or standing.
    void ApplyCollisionSwitch();
    // A roll of n in 10 (RandomInt(1, 10) at most n).
    static bool RollInTen(int32_t n);
    // The evade chances of a level, on acquiring or damage and in attack.
    static int32_t EvadeChanceOnEvent(int32_t level);
    static int32_t EvadeChanceInAttack(int32_t level);
    // Tries the evade the flag asks for.
    void TryEvade();
    // Whether a marker may be used from the follow target's side.
    bool IsOnFollowSide(AIMarker* marker);
    // Whether the human's flags allow the marker as cover.
    bool AllowsCoverKind(AIMarker* marker) const;
    void ReleaseCoverMarker();
    // Sends the call-out noise to every other live EnemyAI of the level.
    void CallOutToOthers();
    // The 21 s end of a surrender or a flight: gone (reset or "Limbo").
    void FadeAndVanish(float dt);
    // Gone at once (gib death, the end of a surrender).
    void VanishNow();
    // Runs toward a point (goal, run pace, step).
    void RunToward(const Vec3& point, float dt);
    // The torso and head flinch (bone callbacks).
    Matrix FlinchBone(const Matrix& local, int32_t bone);
    Matrix MoveJaw(const Matrix& local);
    static Matrix FlinchBoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation,
                                     int32_t bone, int32_t user);
    static Matrix JawBoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation,
                                  int32_t bone, int32_t user);
    // A hit zone's part from a collision part's name; kNoPart for none.
    static int32_t PartOfZone(const char* zoneName);
    float GetPartDamage(int32_t part) const { return part >= 0 && part < 6 ? m_partDamage[part] : 0.0f; }
    void AddPartDamage(int32_t part, float amount);
    static float FlinchCurve(int32_t frame);
    // Game option 4 (gore). Tests without the game object set the override
    // (0 or 1); -1 asks the game.
    static bool IsGoreOn();
    static int8_t s_goreOverride;

    // ---- Members, in order (after EnemyAI's) ----
    HumanAI* m_nextHuman = nullptr;
    uint32_t bodyPartMask = kAllLimbs;        // the limb bits: set = attached
    int8_t m_logicInitialAttackChance = 0;    // "LogicInitialAttackChance"
    int8_t m_logicAttackChance = 1;           // "LogicAttackChance"
    int8_t m_logicInitialCoverChance = 0;     // "LogicInitialCoverChance"
    int8_t m_logicCoverChance = 0;            // "LogicCoverChance"
    int8_t m_critSurrender = 0;               // "CritSurrender"
    int8_t m_critCover = 0;                   // "CritCover"
    int8_t m_critProne = 0;                   // "CritProne"
    ActorRef m_followTarget;
    ActorRef m_coverMarker;
    ActorRef m_mount;
    ActorRef m_standMarker;
    ActorRef m_assaultMarker;
    Particle* m_effects[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    String m_bodyPartPrefix;                  // "BodyPartPrefix"
    Vec3 m_crushPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_teleportPoint{0.0f, 0.0f, 0.0f};
    Quaternion m_flinchRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float m_followDist = 0.0f;                // "FollowDist"
    float m_minAssaultDist = 0.0f;            // "MinAssaultDist"
    float m_maxAssaultDist = 0.0f;            // "MaxAssaultDist"
    float m_coverRadius = 0.0f;               // "COVERRADIUS"
    float m_coverWait = 0.0f;
    float m_flinchScale = 1.0f;
    float m_flinchSign = 1.0f;
    float m_evadeTimer = 0.0f;
    float m_jawAngle = 0.0f;
    float m_jawTarget = 0.0f;
    float m_jawSpeed = 0.0f;
    float m_partDamage[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int16_t m_torsoFlinchBone = -1;           // "TorsoFlinchBone"
    int16_t m_headFlinchBone = -1;            // "HeadFlinchBone"
    int16_t m_flinchFrame = kFlinchFrames;
    int16_t m_jawBone = -1;
    int16_t m_mountHotPoint = -1;
    int16_t m_ridingHotPoint = -1;
    uint8_t m_assaultFront = 0;               // "AssaultFront"
    uint8_t m_callsOut = 0;                   // "CALLSOUT"
    uint8_t m_coverActive = 0;
    uint8_t m_coverWanted = 0;
    uint8_t m_cuuCover = 1;                   // "CUUCover"
    uint8_t m_cuoCover = 1;                   // "CUOCover"
    uint8_t m_cucCover = 1;                   // "CUCCover"
    uint8_t m_busy = 0;
    uint8_t m_switchCollision = 0;            // "SwitchCollision"
    uint8_t m_canTeleport = 0;                // "CanTeleport"
    uint8_t m_mounted = 0;
    uint8_t m_evadeWanted = 0;
    uint8_t m_chEvade = 0;                    // "CHEvade"
    uint8_t m_crEvade = 0;                    // "CREvade"
    uint8_t m_canDismember = 1;               // "CanDismember"
    uint8_t m_talking = 0;
    uint8_t m_talkLevel = 0;
    int8_t m_coverSearchState = kNotSearched;
    int8_t m_minCoverShots = 1;               // "MinCoverShots"
    int8_t m_maxCoverShots = 1;               // "MaxCoverShots"
    int8_t m_popoutShots = 0;
    int8_t m_shotsFiredInPopout = 0;
    uint8_t m_popoutPhase = kNoPopout;
    int8_t m_evadeAcquire = 0;                // "EvadeAcquire"
    int8_t m_evadeDamage = 0;                 // "EvadeDamage"
    int8_t m_evadeAttack = 0;                 // "EvadeAttack"
    // Set while in HoldPosition: Attack's close band keeps its place.
    uint8_t holdPosition = 0;
    // The shadow's size as the data gave it (the low posture halves it).
    float m_shadowLength = 0.0f;
    float m_shadowWidth = 0.0f;

    static const PropertyTableRow* HumanTable();

private:
    void LinkHuman();
    void UnlinkHuman();
    float JawSpeedForLevel() const;

    static HumanAI* s_firstHuman;
};

inline HumanAI* AsHumanAI(Actor* actor)
{
    return KindCast<HumanAI>(actor);
}
