#pragma once
// The base of every creature and soldier (type key "EnemyAI"): a game actor
// that hears, sees and picks whom to fight by its AI type, hunts along the
// navigation graph, fights by range bands with the weapons it carries,
// climbs, swims, falls, dies, fades and sinks, and turns its head and tail
// toward what it watches. Level scripts steer it through the AI events.
//
// The class is spread over files by concern: EnemyAI.cpp (members, keys,
// the life cycle, the frame), EnemyAIStates.cpp (the action-state and
// behaviour tables and the behaviour handlers), EnemyAIPerception.cpp
// (hearing, sight, alert, target choice), EnemyAICombat.cpp (bands,
// attacks, weapons, criticals, fleeing, ducking), EnemyAIMovement.cpp
// (locomotion, turning, climbing, water, falls, leash, the stuck check),
// EnemyAIDamage.cpp (damage, deaths, the corpse, respawn) and
// EnemyAIBones.cpp (head, back and tail bones and the ground tilt).
//
// Every EnemyAI is in one program-wide list, newest first, from
// construction to destruction; searches skip instances of other levels.
// References to actors that may go first (targets, markers, weapons) are
// weak: one that goes reads null and is skipped.
#include <cstdint>
#include <vector>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class EnemyWeapon;
class Level;

// A noise offered to the AIs: its loudness (0, 10, 30 or 100 in the data)
// and where it was made.
struct NoiseRecord {
    int32_t loudness = 0;
    Vec3 point{0.0f, 0.0f, 0.0f};
};

// One candidate of the target choice: a weak link and whether it is seen.
struct TargetCandidate {
    ActorRef actor;
    uint8_t visible = 0;
};

// One carried weapon (slots 1 to 5; slot 1 is the primary).
struct EnemyWeaponSlot {
    String weaponName;       // "WeaponNameN": the weapon's type file
    String weaponPoint;      // "WeaponPointN": the hot point that holds it
    uint8_t usePrimary = 0;  // "UsePrimaryN": the slot fires the primary weapon
    uint8_t present = 0;
    int32_t attackStateId = 0;
    ActorRef weapon;         // weak: an EnemyWeapon
    float range = 0.0f;      // "WeaponRangeN"
};

// One actor thrown out on death (slots 1 to 5).
struct EnemySpawnSlot {
    String actorFile;         // "SpawnActorN"
    float throwSpeed = 0.0f;  // "SpawnActorNVelocity"
    int16_t chance = 0;       // "SpawnActorNChance": percent
};

// A procedurally turned bone (angles in radians).
struct BoneControl {
    int16_t bone = -1;          // the skeleton's bone; -1 none
    uint8_t pitchAxis = 0;      // rotation codes: 0/1 about X by -v/v, 2/3 Y, 4/5 Z
    uint8_t yawAxis = 0;
    float pitchMax = 0.0f;
    float pitchMin = 0.0f;
    float yawMax = 0.0f;
    float yawMin = 0.0f;
    float pitchCorrection = 0.0f;
    float smoothedPitch = 0.0f;
    float smoothedYaw = 0.0f;
    float thirdAngle = 0.0f;
    Vec3 trackedPoint{0.0f, 0.0f, 0.0f};  // tail bones: the lagging target
};

class EnemyAI : public GameActor {
public:
    // ---- Action states (the engine's modes) ----
    enum State : int32_t {
        kIdle = 1,
        kAlertIdle = 2,
        kCrouchIdle = 3,
        kProneIdle = 4,
        kSquatIdle = 5,
        kRotateLeft = 6,
        kRotateRight = 7,
        kAlertRotateLeft = 8,
        kAlertRotateRight = 9,
        kStandingSleep = 10,
        kWalk = 11,
        kRun = 12,
        kAlertWalk = 13,
        kAlertRun = 14,
        kCrouchWalk = 15,
        kProneCrawl = 16,
        kFireRun = 17,
        kJump = 18,
        kClimb = 19,
        kClimbEnd = 20,
        kHangClimb = 21,
        kClimbDeathStart = 22,
        kDamaged = 23,
        kDeath = 24,
        kFireDeath = 25,
        kFireStarter = 26,
        kPoisonDamage = 27,
        kPoisonDeath = 28,
        kFallDeath = 29,
        kSwimDeath = 30,
        kExplosionDamage = 31,
        kExploForeDamage = 32,
        kExploBackDamage = 33,
        kExplosionDeath = 34,
        kExploForeDeath = 35,
        kExploBackDeath = 36,
        kGravityHeld = 37,
        kGravityFlinch = 38,
        kFall = 39,
        kExaggeratedFall = 40,
        kDeadFallFaceDown = 41,
        kDeadFallFaceUp = 42,
        kImplodeDeath = 43,
        kWatersurfaceIdle = 44,
        kWatersurfaceSwim = 45,
        kUnderwaterIdle = 46,
        kUnderwaterSwim = 47,
        kAttack = 48,
        kSecondAttack = 49,
        kThirdAttack = 50,
        kFourthAttack = 51,
        kFifthAttack = 52,
        kCrouchAttack = 53,
        kProneAttack = 54,
        kSwimmingAttack = 55,
        kTaunt = 56,
        kTalk = 57,
        kSpecial1 = 58,
        kSpecial2 = 59,
        kSpecial3 = 60,
        kSpecial4 = 61,
        kLimbo = 62,
        kKnockback = 63,
        kKnockfore = 64,
        kKnockhit = 65,
    };
    static constexpr int32_t kLastStateId = 65;

    // ---- Behaviours ----
    enum Behaviour : int32_t {
        kPatrol = 1,
        kAttackBehaviour = 2,
        kInvestigate = 3,
        kFlee = 4,
        kDoNothing = 5,
        kWander = 6,
        kRetreat = 7,
        kGoto = 8,
        kShoot = 9,
        kSleep = 10,
        kHunt = 11,
        kPause = 12,
        kLookAt = 13,
    };
    static constexpr int32_t kBehaviourCount = 13;

    // ---- Flags of the action-state rows ----
    static constexpr uint32_t kStateClimbing = 0x00800000;
    static constexpr uint32_t kStateDead = 0x01000000;
    static constexpr uint32_t kStateProne = 0x02000000;
    static constexpr uint32_t kStateAttacking = 0x04000000;
    static constexpr uint32_t kStateRotating = 0x08000000;
    static constexpr uint32_t kStateLowPosture = 0x10000000;
    static constexpr uint32_t kStateUpright = 0x20000000;
    static constexpr uint32_t kStateMoving = 0x40000000;
    // ---- Flags of the behaviour rows ----
    static constexpr uint32_t kBehaviourCombat = 0x40000000;
    static constexpr uint32_t kBehaviourBusy = 0x20000000;

    // ---- Range bands and stances ----
    enum Band : int32_t { kNoBand = -1, kCloseBand = 0, kMediumBand = 1, kLongBand = 2 };
    enum Stance : int32_t { kNoStance = 0, kStanding = 2, kCrouching = 3, kProne = 4, kUnderwaterStance = 46 };

    // ---- Messages and causes ----
    static constexpr int32_t kMessageNoise = 7;
    static constexpr int32_t kMessageAlertChanged = 8;
    static constexpr int32_t kMessageHandled = 4;
    // ---- Damage kinds ----
    static constexpr int32_t kDamageDrowning = 4;
    static constexpr int32_t kDamageFire = 7;
    static constexpr int32_t kDamageFall = 8;
    static constexpr int32_t kDamageExplosion = 10;
    static constexpr int32_t kDamagePoison = 11;
    static constexpr int32_t kDamageHit = 12;

    // ---- Constants ----
    static constexpr int32_t kThinkSlots = 5;
    static constexpr float kDefaultTransitionBlend = 0.266667f;
    static constexpr float kQuarterTurn = 0.2617994f;  // 15 degrees
    static constexpr float kPainCooldownFrames = 30.0f;
    static constexpr const char* kBurningEffect = "$\\Data\\Particle\\Props\\Fire\\burning_fire\\Buring_fire.eff";

    static const ClassInfo s_classInfo;

    EnemyAI();
    EnemyAI(const char* name, const char* typeKey, const char* meshFile);
    ~EnemyAI() override;

    // ---- Engine operations it overrides ----
    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    // Root motion is dropped while rotating in place.
    void AddLocalMotion(const Vec3& displacement) override;
    // The game actor's draw, then the weapons on their bones.
    void Draw() override;
    // Empty: the AI walks its path itself (StepAlongPath).
    void UpdatePathFollowing(float dt) override;
    void OnAnimationEnd() override;
    // The path with an AIPathController.
    void FollowPath(Path* path) override;
    // Swim links need CanSwim, crawl links CanCrawl.
    bool CanUseNavLink(NavLink* link, int32_t flags) override;
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override;
    // A sleeping AI touched by a player or an AI wakes into Patrol.
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    void OnEnterVolume(Actor* volume) override;
    void OnExitVolume(Actor* volume) override;
    // An AI marker handed over by "Hey" becomes its marker.
    void OnHey(Actor* source, Actor* other, const char* text, float value) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void Setup() override;
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // Message 7 is a noise (a NoiseRecord).
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    void OnDied() override;
    // The game actor's respawn slot: EnemyAI::Respawn.
    void Reset() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    bool GetModeAnimation(int32_t fromMode, int32_t toMode, int32_t* blend, float* time, int32_t* finish,
                          int32_t* fourth) override;
    using Actor::ApplyForce;
    void ApplyForce(int32_t mode, int32_t source, const Vec3& force) override;
    char* AppendDebugText(char* buffer, int32_t word) override;

    // ---- Game actor operations it overrides ----
    int32_t GetBehaviourCount() override;
    const BehaviourRow* GetBehaviourTable() override;
    const BehaviourChain* GetBehaviourChain() override;
    // Points outside the leash are refused (leash blocked).
    void SetMoveTarget(const Vec3& point) override;
    void SetAIMarker(Actor* marker) override;
    void TurnYawBy(float delta, float dt) override;
    void SetBurning(bool burning) override;
    int32_t CheckTargetVisible() override;

    // ---- Its own operations, in their order ----
    virtual void CheckEnvironment(float dt);
    virtual void StartAttack();
    virtual void FireWeapon(int32_t shot);
    virtual void GoIdle();
    virtual void SetWalkPace();
    virtual void SetRunPace();
    virtual void StartStanceMove();
    virtual void StartRotate(float angle);
    virtual void CheckFalling(float dt);
    virtual void StartLocomotion();
    virtual void AvoidToNavNode();
    virtual void LookAroundBlocker();
    virtual void ChooseDeathState();
    virtual void ReactToExplosion(const DamageInfo& damage);
    virtual void ReactToHit(const DamageInfo& damage);
    virtual int32_t SetTarget(Actor* actor);
    virtual void SetShootTarget(Actor* actor);
    virtual void SetLookAtTarget(Actor* actor);
    virtual void SetAttacker(Actor* actor);
    virtual void SetAlertLevel(int32_t level);
    virtual void AttackClose(float dt);
    virtual void AttackMedium(float dt);
    virtual void AttackLong(float dt);
    virtual void AttackSpecial(float dt);
    virtual void StepAlongPath(float dt);
    virtual void MoveToMoveTarget(float dt);
    virtual void ChaseMoveTarget(float dt);
    virtual float TurnToward(const Vec3& point, float dt);
    virtual void ClimbTowardMoveTarget(float dt);
    virtual void HangClimbTowardMoveTarget(float dt);
    virtual void SwimTowardMoveTarget(float dt);
    virtual bool InCombatBehaviour();
    virtual int32_t OnNoise(Actor* source, const NoiseRecord& noise);
    virtual void ReactToNoise(Actor* source, const NoiseRecord& noise);
    // The action states' handlers, three a state kind.
    virtual void EnterIdle();
    virtual void UpdateIdle(float dt);
    virtual void ExitIdle();
    virtual void EnterAlertIdle();
    virtual void UpdateAlertIdle(float dt);
    virtual void ExitAlertIdle();
    virtual void EnterMove();
    virtual void UpdateMove(float dt);
    virtual void ExitMove();
    virtual void EnterJump();
    virtual void UpdateJump(float dt);
    virtual void ExitJump();
    virtual void EnterClimb();
    virtual void UpdateClimb(float dt);
    virtual void ExitClimb();
    virtual void EnterHangClimb();
    virtual void UpdateHangClimb(float dt);
    virtual void ExitHangClimb();
    virtual void EnterDamaged();
    virtual void UpdateDamaged(float dt);
    virtual void ExitDamaged();
    virtual void EnterDeath();
    virtual void UpdateDeath(float dt);
    virtual void ExitDeath();
    virtual void EnterAttackState();
    virtual void UpdateAttackState(float dt);
    virtual void ExitAttackState();
    virtual void EnterWaterIdle();
    virtual void UpdateWaterIdle(float dt);
    virtual void ExitWaterIdle();
    virtual void EnterSwim();
    virtual void UpdateSwim(float dt);
    virtual void ExitSwim();
    virtual void EnterGravityHeld();
    virtual void UpdateGravityHeld(float dt);
    virtual void ExitGravityHeld();
    virtual void EnterFall();
    virtual void UpdateFall(float dt);
    virtual void ExitFall();
    virtual void EnterImplodeDeath();
    virtual void UpdateImplodeDeath(float dt);
    virtual void ExitImplodeDeath();
    virtual void EnterRotate();
    virtual void UpdateRotate(float dt);
    virtual void ExitRotate();
    virtual void EnterClimbDeathStart();
    virtual void UpdateClimbDeathStart(float dt);
    virtual void ExitClimbDeathStart();
    virtual void EnterTaunt();
    virtual void UpdateTaunt(float dt);
    virtual void ExitTaunt();
    virtual void EnterLimbo();
    virtual void UpdateLimbo(float dt);
    virtual void ExitLimbo();
    virtual void EnterKnockback();
    virtual void UpdateKnockback(float dt);
    virtual void ExitKnockback();
    // The behaviours' handlers, three a behaviour.
    virtual void EnterPatrol();
    virtual void UpdatePatrol(float dt);
    virtual void ExitPatrol();
    virtual void EnterAttack();
    virtual void UpdateAttack(float dt);
    virtual void ExitAttack();
    virtual void EnterInvestigate();
    virtual void UpdateInvestigate(float dt);
    virtual void ExitInvestigate();
    virtual void EnterFlee();
    virtual void UpdateFlee(float dt);
    virtual void ExitFlee();
    virtual void EnterDoNothing();
    virtual void UpdateDoNothing(float dt);
    virtual void ExitDoNothing();
    virtual void EnterWander();
    virtual void UpdateWander(float dt);
    virtual void ExitWander();
    virtual void PickWanderNode();
    virtual void EnterRetreat();
    virtual void UpdateRetreat(float dt);
    virtual void ExitRetreat();
    virtual void EnterGoto();
    virtual void UpdateGoto(float dt);
    virtual void ExitGoto();
    virtual void EnterShoot();
    virtual void UpdateShoot(float dt);
    virtual void ExitShoot();
    virtual void EnterSleep();
    virtual void UpdateSleep(float dt);
    virtual void ExitSleep();
    virtual void EnterHunt();
    virtual void UpdateHunt(float dt);
    virtual void ExitHunt();
    virtual void EnterPause();
    virtual void UpdatePause(float dt);
    virtual void ExitPause();
    virtual void EnterLookAt();
    virtual void UpdateLookAt(float dt);
    virtual void ExitLookAt();
    // Think steps (1 moves the ring on; SelectTarget answers 0 while it
    // still has candidates to test).
    virtual int32_t SelectTarget();
    virtual int32_t ChooseTarget();
    virtual int32_t ReviewCombat();
    virtual int32_t PickRangeBand();
    virtual int32_t ChooseWeaponForRange();
    virtual int32_t TryWeaponAttack();
    virtual int32_t FleeStep();
    virtual bool CanHear(const Vec3& point, int32_t loudness);
    // Sees nothing beyond SightReach() along any axis, nor without "m_canSee"
    // or while asleep: the target choice gathers by that.
    virtual bool CanSee(Actor* actor);
    float SightReach() const;
    virtual void OnAttackReset();
    virtual void OnLostContact();
    virtual void RepickRangeBand();
    virtual void EngageTarget();
    virtual void OnCritical();
    virtual int32_t CheckCritical();
    // A hook for the soldiers (a mine stuck into it).
    virtual void ExtraReaction();

    // ---- The program-wide list ----
    static EnemyAI* GetFirst() { return s_first; }
    EnemyAI* GetNext() const { return m_nextEnemyAI; }
    // The first of the list in the level (the list's head for null).
    static EnemyAI* FindInLevel(Level* level);
    static void UnlinkFromList(EnemyAI* ai);
    // The list is newest first: a later link has a greater stamp.
    uint64_t GetListStamp() const { return m_listStamp; }
    // Moves on with every link and unlink.
    static uint32_t GetListVersion() { return s_listVersion; }
    // The frame residue the next EnemyAI takes (0 to 4).
    static uint8_t GetStaggerCounter() { return s_staggerCounter; }
    static void SetStaggerCounter(uint8_t value) { s_staggerCounter = uint8_t(value % kThinkSlots); }
    // The hold decision of the last close attack of any AI.
    static uint8_t GetCloseHoldFlag() { return s_closeHold; }
    static void SetCloseHoldFlag(uint8_t value) { s_closeHold = value; }

    // ---- Start values ----
    // Every member with a start value back to it, the weapon slots emptied,
    // and a new think slot taken (subclass constructors call it again).
    // Not named Reset: that is the engine's virtual slot, which a game actor
    // uses for its respawn.
    void ResetEnemyState();
    // The frame's timers (step 4 of the update).
    void UpdateTimers(float dt);
    void UpdateAttacker(float dt);

    // ---- Queries the game's causes and events read ----
    int32_t GetAlertLevel() const { return m_alertLevel; }
    int32_t GetPreviousAlertLevel() const { return m_previousAlertLevel; }
    Actor* GetArrivedMarker() const { return m_arrivedMarker.Get(); }
    // The actor it fights (not the game actor's line-of-sight link).
    Actor* GetTarget() const { return m_fightTarget.Get(); }
    bool HasTarget() const { return m_fightTarget.Get() != nullptr; }
    Actor* GetAttacker() const { return m_attacker.Get(); }
    Actor* GetShootTarget() const { return m_shootTarget.Get(); }
    Actor* GetLookAtTarget() const { return m_lookAtTarget.Get(); }
    Actor* GetGotoTarget() const { return m_gotoObject.Get(); }
    Actor* GetLeashRegion() const { return m_leashRegion.Get(); }
    Actor* GetRetreatMarker() const { return m_retreatMarker.Get(); }
    int32_t GetThinkSlot() const { return m_thinkSlot; }
    int32_t GetStateId() const;

    // ---- What scripts and devices call ----
    void SetGotoTarget(Actor* actor);
    void SetGotoArrivedState(const char* name);
    String GetGotoArrivedState() const { return m_gotoArrivedState; }
    void SetPendingState(const char* name);
    void SetMoveStateOverride(int32_t id);
    void SetMoveStateOverrideByName(const char* name);
    void SetLeashRegion(Actor* region) { m_leashRegion.Set(region); }
    void SetShotLimit(int16_t shots) { m_shootLimit = shots; }
    void DropTarget();
    // Every living EnemyAI of the level hears the noise, in list order.
    static void BroadcastNoise(Level* level, float x, float y, float z, int32_t loudness, Actor* source);
    // The player code's form: the source's level.
    static void BroadcastNoise(Actor* source, const Vec3& point, int32_t loudness);
    // The events' form: the point as one vector, the source last (or null).
    static void BroadcastNoise(Level* level, const Vec3& point, int32_t loudness, Actor* source)
    {
        BroadcastNoise(level, point.x, point.y, point.z, loudness, source);
    }
    void AlertToPoint(Actor* actor);
    void AlertNearbyAllies();
    void DuckFromTurret(Actor* turret);
    void UpdateTurretThreat();
    void KnockOffAccessories(float x, float ignored, float z);
    void SetAlphaAll(float alpha);

    // ---- Weapons ----
    void SpawnWeapons();
    void SelectWeapon(int32_t slot);
    void DropWeapon();
    void RemoveWeapon(EnemyWeapon* weapon);
    EnemyWeapon* GetSlotWeapon(int32_t slot) const;
    EnemyWeapon* GetPrimaryWeapon() const { return GetSlotWeapon(1); }
    EnemyWeapon* GetSelectedWeapon() const { return GetSlotWeapon(m_weaponIndex); }
    void ChooseStance();
    void HoldStance();
    Vec3 ComputeFleePoint();
    // The weighted band: close when every weight is 0 or less.
    int32_t WeightedRangeBand() const;
    float GetBandRange() const;

    // ---- Movement ----
    bool IsLeashed() const { return m_leashed || m_leashedToRegion; }
    bool IsOutsideLeash(const Vec3& point);
    bool IsOutsideLeash(Actor* actor) { return actor && IsOutsideLeash(actor->position); }
    float DistanceToHome();
    void Halt();
    // The yaw toward the sign of the delta by the rate, never past the
    // delta, wrapped to [0, 2 pi); nothing for a step of no time.
    void TurnYawAtRate(float delta, float dt, float rate);
    void StartFalling(float dt);
    void UpdateStuckCheck();
    bool IsBlockedAbove();
    bool IsBlockedAtPosition();
    bool IsMovingState() const { return IsModeFlagSet(kStateMoving); }
    bool IsRotatingState() const { return IsModeFlagSet(kStateRotating); }
    bool IsProneState() const { return IsModeFlagSet(kStateProne); }
    bool IsClimbingState() const { return IsModeFlagSet(kStateClimbing); }
    // Whether the actor type animates the state.
    bool HasStateAnimation(int32_t stateId);

    // ---- Damage and death ----
    // The soldiers add their own start values.
    virtual void Respawn();
    // The pain sound of a hit: light up to 2, medium up to 10, else heavy.
    const SoundRef& PainSoundFor(float amount) const;
    void TakeFallDamage(const ContactRecord& contact);
    void SpawnActorsOnDeath();
    void SetImplodePoint(const Vec3& point) { m_implodePoint = point; }
    void SetReturnToGravityHeld(bool on) { m_returnToGravityHeld = on ? 1 : 0; }

    // ---- Bones ----
    void InstallHeadBoneControls();
    void InstallTailBoneControls();
    void UpdateGroundTracking();
    // The bone-hook callbacks (the value finds the AI in BoneHooks).
    static Matrix HeadBoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation,
                                   int32_t bone, int32_t user);
    static Matrix TailBoneCallback(const Matrix& parent, const Matrix& local, const Vec3& localTranslation,
                                   int32_t bone, int32_t user);
    Matrix TrackHead(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone);
    Matrix TrackTail(const Matrix& parent, const Matrix& local, const Vec3& localTranslation, int32_t bone);
    BoneControl& GetBoneControl(int32_t index) { return m_boneControls[index]; }

    static const PropertyTableRow* Table();

    // ---- Members, in order (after GameActor's) ----
    EnemyAI* m_nextEnemyAI = nullptr;
    int32_t m_savedCategory = -1;
    int32_t m_savedContactMasks = -1;
    float m_savedGravity = -1.0f;
    uint8_t m_savedGroundTracking = 0;
    std::vector<TargetCandidate> m_targetCandidates;
    int32_t m_kamikaze = 0;
    float m_attackResetTimer = 0.0f;
    float m_lostContactTimer = 0.0f;
    float m_attackResetTime = -1.0f;         // "AttackResetTime"
    float m_lostContactResetTime = -1.0f;    // "LostContactResetTime"
    float m_damageAccumulator = 0.0f;
    float m_damageLogicChangeAmount = -1.0f; // "DamageLogicChangeAmount"
    float m_fearfulThreshold = 0.0f;         // "FearfulThreshhold": read, not used
    float m_criticalThreshold = 0.0f;        // "CriticalThreshhold"
    uint8_t m_criticalHandled = 0;
    uint8_t m_critNoChange = 1;              // "CritNoChange"
    uint8_t m_critFlee = 0;                  // "CritFlee"
    uint8_t m_critRetreat = 0;               // "CritRetreat"
    uint8_t m_critKamikaze = 0;              // "CritKamikaze"
    uint8_t m_attackOnBreach = 0;            // "AttackOnBreach"
    float m_breachRadius = -1.0f;            // "BreachRadius"
    int32_t m_sgr = 0;                       // "SGR": read by subclasses
    uint8_t m_running = 0;
    uint8_t m_thinkSlot = 0;
    ActorRef m_fightTarget;
    ActorRef m_attacker;
    ActorRef m_shootTarget;
    ActorRef m_lookAtTarget;
    ActorRef m_threateningTurret;
    ActorRef m_gotoObject;
    ActorRef m_arrivedMarker;
    ActorRef m_leashRegion;
    ActorRef m_retreatMarker;
    ActorRef m_blockingActor;
    SoundRef m_lightPainSound;   // "LDSound"
    SoundRef m_mediumPainSound;  // "MDSound"
    SoundRef m_heavyPainSound;   // "HDSound"
    String m_initialState;       // "InitialState"
    String m_initialMode;        // "InitialMode"
    String m_gotoArrivedState;
    String m_gibPart;            // "GibPart"
    int32_t m_initialAlert = 0;  // "InitialAlert"
    int32_t m_alertLevel = 0;
    int32_t m_previousAlertLevel = 0;
    int32_t m_rangeBand = kNoBand;
    int32_t m_stance = kNoStance;
    int32_t m_moveStateOverride = 1;
    int32_t m_pendingState = 0;
    Vec3 m_investigatePoint{0.0f, 0.0f, 0.0f};
    Vec3 m_heardPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_home{0.0f, 0.0f, 0.0f};
    Vec3 m_implodePoint{0.0f, 0.0f, 0.0f};
    Vec3 m_implodeStart{0.0f, 0.0f, 0.0f};
    Vec3 m_implodeSavedScale{1.0f, 1.0f, 1.0f};
    float m_attackerTime = 0.0f;
    float m_gotoArrivalRadius = 1.0f;
    float m_soundRadius = 0.0f;              // "SOUNDRADIUS"
    float m_heardLevel = 0.0f;
    float m_sightRadius = 0.0f;              // "SIGHTRADIUS"
    float m_fleeReplan = 20.0f;              // "FleeR"
    float m_defTransBlend = kDefaultTransitionBlend;  // "DefTransBlend"
    float m_wanderTime = -1.0f;              // "WTime"
    float m_wanderPause = -1.0f;             // "WPTime"
    float m_wanderPauseTimer = -1.0f;
    float m_respawnDelay = -1.0f;            // "RDelay"
    float m_deathTimer = 0.0f;
    float m_leashRadius = 0.0f;              // "LEASHRADIUS"
    float m_tailPhase = 0.0f;
    float m_climbEndHeight = 1.0f;           // "ClimbEndHeight"
    float m_closeRangeDist = 0.0f;           // "CloseRangeDist"
    float m_mediumRangeDist = 0.0f;          // "MediumRangeDist"
    float m_longRangeDist = 0.0f;            // "LongRangeDist"
    float m_specialAttackTimer = 0.0f;
    float m_stuckCheckTimer = 0.0f;
    float m_stuckSamples[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float m_fireDamage = 0.0f;
    float m_attackCooldown = -1.0f;
    float m_sightXZAngle = 1.5707964f;       // "SXZAngle"
    float m_sightYAngle = 0.7853982f;        // "SYAngle"
    float m_backPosture[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_shotsFired = 0;
    int16_t m_burstLength = 0;
    int16_t m_shootLimit = -1;
    int16_t m_tailTargetPoint = -1;
    int16_t m_candidateIndex = 0;
    int16_t m_closeRangeChance = 0;          // "CloseRangeChance"
    int16_t m_mediumRangeChance = 0;         // "MediumRangeChance"
    int16_t m_longRangeChance = 0;           // "LongRangeChance"
    uint8_t m_painSoundCooldown = 0;
    uint8_t m_selectPhase = 0;
    uint8_t m_weaponIndex = 0;
    uint8_t m_crouchAttackChance = 0;        // "CrouchAttackChance"
    uint8_t m_proneAttackChance = 0;         // "ProneAttackChance"
    int8_t m_tauntCountdown = -1;
    uint8_t m_stuckSampleIndex = 0;
    uint8_t m_ignorePlayer = 0;              // "IGNOREPLAYER"
    uint8_t m_provokeOnly = 0;               // "ProvokeOnly"
    uint8_t m_moveStateOverrideOn = 0;
    uint8_t m_alwaysRun = 0;                 // "AlwaysRun"
    uint8_t m_alwaysWalk = 0;                // "AlwaysWalk"
    uint8_t m_slowTurn = 0;                  // "SlowTurn"
    uint8_t m_arrived = 0;
    uint8_t m_faceMarkerOnArrival = 0;
    uint8_t m_gotoInterruptible = 0;
    uint8_t m_gotoReached = 0;
    uint8_t m_canHear = 0;
    uint8_t m_canSee = 1;
    uint8_t m_coneVision = 0;                // "CONEVISION"
    uint8_t m_invulnerable = 0;
    uint8_t m_asleep = 0;
    uint8_t m_resetWhenDie = 0;              // "ResetWhenDie"
    uint8_t m_leashed = 0;                   // "LEASHED"
    uint8_t m_leashedToRegion = 0;           // "LeashedToRegion"
    uint8_t m_regionTargets = 0;             // "RegionTargets"
    uint8_t m_leashBlocked = 0;
    uint8_t m_useHeadTracking = 0;           // "UseHeadTracking"
    uint8_t m_useTailTracking = 0;           // "UseTailTracking"
    uint8_t m_useGroundTracking = 0;         // "UseGroundTracking"
    uint8_t m_ignoreAlarmBox = 0;            // "IgnAlBox"
    uint8_t m_leavingWater = 0;
    uint8_t m_hasWeapons = 0;
    uint8_t m_keepAttackDistance = 1;        // "KeepADis"
    uint8_t m_keepingDistance = 0;
    uint8_t m_lostWhileKeeping = 0;
    uint8_t m_specialAttack = 0;
    uint8_t m_weaponDropped = 0;
    uint8_t m_ducking = 0;
    uint8_t m_duckFromTurrets = 0;           // "DFTurrets"
    uint8_t m_turretThreat = 0;
    uint8_t m_pathNodeReached = 0;
    uint8_t m_returnToGravityHeld = 0;
    uint8_t m_canBeGravityHeld = 1;          // "CanBeGravityHeld"
    uint8_t m_canBeSwarmBored = 1;           // "CanBeSwarmBored"
    uint8_t m_onlyPlayerTarget = 0;          // "OnlyPTarget"
    uint8_t m_hasPlayerTarget = 0;           // "HasPTarget"
    uint8_t m_gibDeath = 0;                  // "GibDeath"
    uint8_t m_stuckCheckOn = 1;
    uint8_t m_avoidActors = 1;               // "AIAvoid"
    uint8_t m_blockedByWall = 0;
    uint8_t m_blockedByActor = 0;
    uint8_t m_cantBePushed = 0;              // "CantBePushed"
    BoneControl m_boneControls[6];           // Head, Back, Base, NearBase, NearTip, Tip
    EnemyWeaponSlot m_weaponSlots[6];        // 1 to 5; 0 stays empty
    EnemySpawnSlot m_spawnSlots[5];          // SpawnActor1 to 5
    // What the game actor's keys of this class fill: the swimming and
    // climbing abilities and the slow speed, which no operation reads.
    uint8_t m_canSwim = 0;                   // "CanSwim"
    uint8_t m_canClimb = 0;                  // "CanClimb"
    uint8_t m_canMonkeyClimb = 0;            // "CanMonkeyClimb"
    uint8_t m_canCrawl = 0;                  // "CanCrawl"
    float m_slowMovementSpeed = 0.0f;        // "SlowMovementSpeed"
    float m_fastSwimmingSpeed = 0.0f;        // "FastSwimmingSpeed"
    float m_slowSwimmingSpeed = 0.0f;        // "SlowSwimmingSpeed"
    // The value its bone hooks carry (BoneHooks), 0 until one is installed.
    int32_t m_boneHookValue = 0;
    // Where the "TailTarget" hot point is this frame (the tail trails it).
    Vec3 m_tailTargetPosition{0.0f, 0.0f, 0.0f};
    uint64_t m_listStamp = 0;

    enum BoneIndex { kHeadBone, kBackBone, kBaseBone, kNearBaseBone, kNearTipBone, kTipBone };

    // Who fired what delivered a damage: the actor its particle reports (a
    // weapon's owner, or a player), else the player it was first fired by;
    // null without a particle or a player.
    static Actor* ParticleAttacker(const DamageInfo& damage);

protected:
    // Leaves every region it is in (death, removal).
    void LeaveAllVolumes();
    // Keeps the category, the contact masks, the gravity and the ground
    // tracking, once, for a respawn or a recovery to give back.
    void SaveContactSetUp();

private:
    void LinkIntoList();
    // The corpse's set-up on entering a death state.
    void SetUpCorpse();
    void PlayPainSound(float amount);
    // Who hurt it, from the damage's source or delivering object.
    Actor* AttackerOf(const DamageInfo& damage);
    bool ProbeStepFree(const Vec3& start, bool outOfFluid);

    static EnemyAI* s_first;
    static uint64_t s_lastStamp;
    static uint32_t s_listVersion;
    static uint8_t s_staggerCounter;
    static uint8_t s_closeHold;
};

inline EnemyAI* AsEnemyAI(Actor* actor)
{
    return KindCast<EnemyAI>(actor);
}

// The first EnemyAI of the list in the level (the list's head for null).
inline EnemyAI* FindEnemyAIInLevel(Level* level)
{
    return EnemyAI::FindInLevel(level);
}
