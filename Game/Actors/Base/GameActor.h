#pragma once
// The base of every thinking or steerable game actor: the player, the AI
// creatures, soldiers and devices, missiles, spawn points and the flag. Over
// the game's plain actor it adds a property table of AI settings, poison and
// fire scaling, behaviours with one think step a frame
// (GameActorBehaviours.cpp), turning, steering, the ground and water probes,
// the view cone and navigation routes (GameActorMovement.cpp,
// GameActorRoutes.cpp), three accessories carried at hot points, meshes
// stuck into it (StickyMesh), a chain fire that jumps to the nearest
// targets, pace keeping along a path behind a leader, and one program-wide
// list of all game actors, newest first.
//
// Every game actor is in the list from construction to destruction; the
// searches filter by level. Nothing here reports an error: searches and
// refused changes answer null or 0.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/Actors/Base/BehaviourRow.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class EnemyAccessory;
class NavData;
class NavLink;
class StickyMesh;
class Win32DX8_Draw;

// One of the three accessories a game actor carries at a hot point.
struct AccessorySlot {
    String name;   // "AccessoryName1/2/3": the accessory's ".atr" file
    String point;  // "AccessoryPoint1/2/3": the hot point it is carried at
    EnemyAccessory* actor = nullptr;
    uint8_t attached = 0;
};

// The behaviour a game actor runs (all zero: none).
struct BehaviourState {
    int32_t currentId = 0;
    const BehaviourRow* row = nullptr;
    int32_t previousId = 0;
    float time = 0.0f;  // seconds in the behaviour
    int32_t lock = 0;   // non-zero refuses every change
    const ThinkStepFunction* thinkStart = nullptr;
    const ThinkStepFunction* thinkCursor = nullptr;
};

class GameActor : public GamePlainActor {
public:
    // Damage types the base reads.
    enum DamageType : int32_t { kFireDamage = 7, kPoisoningHit = 9, kPoisonTick = 11 };
    // The AI types the base reads.
    enum AIType : int32_t { kHostile = 1, kPaceLeader = 2 };
    static constexpr int32_t kMaxStuckMeshes = 30;
    static constexpr float kStuckMeshLifetime = 30.0f;
    static constexpr float kNoChain = -1.0f;
    // Cause 50 "StateChanged", raised on every behaviour change with the
    // old behaviour's name.
    static constexpr int32_t kCauseStateChanged = 50;
    static constexpr float kPoisonDelay = 1.0f;
    static constexpr float kPoisonDuration = 8.0f;
    static constexpr float kPoisonPerSecond = 15.0f;
    static constexpr float kPoisonFlinch = 20.0f;
    static constexpr float kChainJumpDelay = 0.5f;
    static constexpr float kChainRange = 20.0f;
    static constexpr float kAvoidSeconds = 0.5f;
    // Accessories that carry accessories: deeper ones are not spawned.
    static constexpr int32_t kMaxAccessoryNesting = 4;
    // Draw modes of the debug marker and circle.
    static constexpr uint32_t kMarkerDrawMode = 0x05535533;
    static constexpr uint32_t kCircleDrawMode = 0x05535553;
    static constexpr uint32_t kRestoredDrawMode = 0x05535535;

    static const ClassInfo s_classInfo;

    GameActor();
    GameActor(const char* name, const char* typeKey, const char* meshFile);
    ~GameActor() override;

    // ---- Engine operations it overrides ----
    const ClassInfo* GetClassInfo() const override;
    // Behaviour and poison (alive, on, Health above 0, in an action state),
    // the avoid timer, pace keeping, the stuck meshes, the chain fire, then
    // the engine actor's update.
    void Update(float dt) override;
    // The actor, its accessories on their owner, then its stuck meshes.
    void Draw() override;
    // Its table before the engine actor's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Setup() override;  // RegisterInLevel
    // Queued for deletion; the stuck meshes fall out as pickups.
    void Destroy() override;
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    void Reset() override;  // Respawn

    // ---- The game actor's own virtual operations, in their order ----
    virtual int32_t GetBehaviourId(const char* name);
    virtual const char* GetBehaviourName(int32_t id);
    virtual int32_t GetBehaviourCount();
    virtual const BehaviourRow* GetBehaviourTable();
    virtual const BehaviourChain* GetBehaviourChain();
    virtual int32_t SetBehaviourByName(const char* name, bool checkPriority);
    virtual int32_t SetBehaviour(int32_t id, bool checkPriority);
    virtual int32_t ForceBehaviourByName(const char* name);
    virtual int32_t ForceBehaviour(int32_t id);
    virtual bool CanEnterBehaviour(int32_t id);
    virtual void UpdateBehaviour(float dt);
    virtual void SetMoveTarget(const Vec3& point);
    virtual void SetAvoidPoint(const Vec3& point);
    virtual float GetAimAtHeight();
    virtual void SetAIMarker(Actor* marker);
    virtual void SetFrontMarker(Actor* marker);
    virtual Actor* GetFrontMarker();
    virtual float GetPointValue();
    virtual void SetPointValue(float value);
    virtual void TurnYawBy(float delta, float dt);
    virtual void MoveToward(float x, float y, float z, float dt);
    virtual void MoveTowardPoint(const Vec3& point, float dt);
    virtual void UpdateOnGround();
    virtual bool IsOnGround();
    virtual void SetBurning(bool burning);
    virtual bool IsUnderwater();
    virtual bool IsOnWaterSurface();
    virtual bool IsInWater();
    virtual bool IsWading();
    virtual bool IsBurning();
    virtual void SetPoisoned(bool poisoned);
    virtual bool IsPoisoned();
    virtual int32_t UpdateWading();
    virtual int32_t Jump();
    virtual void UpdateNavNode();
    virtual void FollowRoute();
    virtual int32_t PlanRoute();
    virtual int32_t CheckTargetVisible();
    // Sets off the effect the actor holds (a placed mine's blast); nothing
    // for actors that hold none.
    virtual void SpawnAttachedEffect();

    // ---- Life ----
    // Every member with a start value back to it (the accessory names and
    // points and the values read from data stay), room for 30 stuck meshes.
    void ResetGameState();
    // The engine's set-up, the accessories, and the stuck-mesh damage
    // budget from the health read from data.
    void RegisterInLevel();
    // The engine's reset, then ResetGameState (the accessories stay).
    void Respawn();
    void UpdatePoison(float dt);
    void UpdatePaceKeeping(float dt);

    // ---- Accessories and markers ----
    void SpawnAccessories();
    // Clears the first attached slot holding the accessory.
    void DetachAccessory(EnemyAccessory* accessory);
    // False without a front marker; else whether the point lies on the
    // front side of the marker's facing, flattened (a point on the actor
    // counts as in front).
    bool IsPointAlongMarkerFacing(const Vec3& point);

    // ---- Stuck meshes (the host owns them) ----
    int32_t GetStuckMeshCount() const { return int32_t(m_stuckMeshes.Count()); }
    StickyMesh* GetStuckMesh(int32_t index) const;
    // False when 30 are stuck already.
    bool AddStuckMesh(StickyMesh* mesh);
    // Detached, unlinked and deleted (dropPickups false) or dropped as
    // pickups, unlinked and deleted (true). While the meshes are being
    // updated the removal waits until the walk ends, in the same frame.
    void RemoveStuckMeshes(bool dropPickups);
    float GetStuckMeshBudget() const { return m_stuckMeshBudget; }

    // ---- Chain fire ----
    void StartChainFire(Actor* source, float a, float b, float c);
    // Ends the chain here and in the actors it reached; each link is cleared
    // before its actor is visited, so actors that link each other end.
    void StopChainFire();
    // Armed by the tech weapon's collision: the chain jumps after the delay.
    void ArmChainFire(float delay, int32_t chainLevel, Actor* source);
    void SetChainLink(int32_t index, GameActor* actor);
    GameActor* GetChainLink(int32_t index) const;
    Actor* GetChainSource() const { return m_chainSource.Get(); }
    void UpdateChainFire(float dt);
    // The three nearest candidates within range (inclusive), nearest first,
    // null where fewer: the multiplayer players in multiplayer, else the
    // game actors of AI type 1; same level, alive, Health above 0, not this
    // actor, not excluded, not in a running chain.
    void FindNearestTargets(float range, Actor* excluded, GameActor** first, GameActor** second,
                            GameActor** third);

    // ---- The program-wide list ----
    static GameActor* GetFirst() { return s_first; }
    GameActor* GetNext() const { return m_nextGameActor; }
    // The first of the list in the level; the list's head for null.
    static GameActor* FindFirstInLevel(Level* level);
    // The first alive actor of the type in this actor's level (any level
    // when it has none), other than this actor; null when none.
    GameActor* FindActorOfAIType(int32_t aiType);
    // Takes the actor out of the list; nothing when it is not in it.
    static void UnlinkFromList(GameActor* actor);

    int32_t GetKavanAIType() const { return m_kavanAIType; }
    void SetKavanAIType(int32_t aiType);

    // ---- Behaviours (GameActorBehaviours.cpp) ----
    const BehaviourRow* FindBehaviour(int32_t id);
    const BehaviourRow* FindBehaviourByName(const char* name);
    // The name of the behaviour it runs; empty when it runs none.
    const char* GetCurrentBehaviourName() const;
    // The id of its current action state; -1 when it has none.
    int32_t GetCurrentStateId() const;
    bool BehaviourHasFlag(uint32_t mask) const;
    static int32_t ThinkPlanRoute(GameActor* actor);
    static int32_t ThinkCheckTargetVisible(GameActor* actor);
    // The action state with the priority check: a row of lower priority
    // than the current one is refused.
    bool RequestState(int32_t id);
    bool RequestStateByName(const char* name);

    // ---- Distances and angles (GameActorMovement.cpp) ----
    float GetScaledRadius() const;
    float DistanceTo(Actor* other) const;
    float DistanceXZTo(Actor* other) const;
    // The radii are subtracted unsquared from the squared distance.
    float DistanceSquaredMinusRadii(Actor* other) const;
    float DistanceSquaredXZMinusRadii(Actor* other) const;
    float HeadingToPoint(const Vec3& point) const;
    float YawToPoint(float x, float z) const;
    float YawToActor(Actor* other) const;
    void TurnPitchBy(float delta, float dt);
    float TurnToYaw(float yaw, float dt);
    float TurnTowardPoint(const Vec3& point, float dt);
    float AimPitchAt(float x, float y, float z, float dt, float maxPitch);
    float AimPitchAtPoint(const Vec3& point, float dt, float maxPitch);
    // The local axis as a world direction; the body's velocity along it
    // moves by blend x the difference to targetSpeed, or snaps there when
    // within 0.001. The blend is a fraction per call.
    void BlendVelocityAlongAxis(const Vec3& localAxis, float blend, float targetSpeed);
    bool IsInViewCone(Actor* target, float range, float horizontalAngle, float verticalAngle);
    // The way it faces: its local (0, 0, -1) in world space.
    Vec3 GetFacingDirection();
    // The eye: its base point raised by VisionEyeHeight along its up.
    Vec3 GetEyePoint();
    Actor* GetTarget() const { return m_target.Get(); }
    void SetTarget(Actor* target) { m_target.Set(target); }

    // ---- Navigation (GameActorRoutes.cpp) ----
    // The level's graph; none with IgnoreNav or without one.
    NavData* GetNavData() const;
    void SetMoveGoal(const Vec3& point);
    void SetCurrentNavNode(int32_t node) { m_navNode = int16_t(node); }
    void ClearRoute();
    bool IsOnLastRouteNode() const;
    bool AdvanceRoute();
    // 3D while it collides, lives, has shapes and is in water or off the
    // ground; else horizontal.
    float DistanceSquaredToNavNode(int32_t node);
    float DistanceSquaredXZToNavNode(int32_t node);

    // ---- Debug drawing (through the engine's drawing unless one is given) ----
    // A square facing the level's first camera (+Z without one).
    void DrawDebugMarker(const Vec3& point, uint32_t colour, float halfSize, Win32DX8_Draw* draw = nullptr);
    void DrawDebugCircle(const Vec3& centre, float radius, uint32_t colour, Win32DX8_Draw* draw = nullptr);

    // ---- Members, in order ----
    GameActor* m_nextGameActor = nullptr;
    float m_poisonDamageSinceFlinch = 0.0f;
    float m_poisonTimeLeft = 0.0f;
    float m_poisonStartDelay = 0.0f;
    float m_moveSpeed = 0.0f;
    float m_yawTurnRate = 0.0f;
    float m_pitchTurnRate = 0.0f;
    float m_highestPointOffGround = 0.0f;
    float m_paceStep = 0.0f;
    float m_psmAccel = 0.0f;  // "PSMACCEL"
    float m_psmDecel = 0.0f;  // "PSMDECEL"
    float m_psmPos = 0.0f;    // "PSMPOS"
    uint8_t m_psmOnOff = 0;   // "PSMONOFF"
    uint8_t m_crawling = 0;
    BehaviourState m_behaviour;
    Vec3 m_goalPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_moveTarget{0.0f, 0.0f, 0.0f};
    Vec3 m_avoidPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_routeOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_alternateDrawScale{1.0f, 1.0f, 1.0f};
    ActorRef m_target;
    NavLink* m_currentRouteLink = nullptr;
    ActorRef m_frontMarker;
    float m_avoidTimer = 0.0f;
    float m_aiRadius = 0.5f;             // "AIRadius"
    float m_shallowWaterHeight = 1.0f;   // "ShallowWaterHeight"
    float m_aimAtHeight = 0.0f;          // "AimAtHeight"
    float m_fdMult = 1.0f;               // "FDMult"
    float m_stuckMeshBudget = 0.0f;
    float m_visionEyeHeight = 0.0f;      // "VisionEyeHeight"
    // "MPSFar", "MPSMid", "MPSNea", "MPSSca": read, not used.
    float m_mpsFar = 0.0f;
    float m_mpsMid = 0.0f;
    float m_mpsNea = 0.0f;
    float m_mpsSca = 0.0f;
    float m_pointValue = 0.0f;           // "PointValue"
    int32_t m_lTarg = 0;                 // "LTarg"

private:
    int32_t m_kavanAIType = 0;           // "KavanAIType": through SetKavanAIType

public:
    int16_t m_navNode = -1;
    int16_t m_previousNavNode = -1;
    int16_t m_goalNavNode = -1;
    int16_t m_route[4] = {-1, -1, -1, -1};
    int16_t m_plannedGoalNode = -1;
    int16_t m_offsetNode = -1;
    AccessorySlot m_accessories[3];
    uint8_t m_accessoriesPresent = 0;
    uint8_t m_ignoreNav = 0;             // "IgnoreNav"
    uint8_t m_routeComplete = 0;
    uint8_t m_onGround = 1;
    uint8_t m_onWaterSurface = 0;
    uint8_t m_underwater = 0;
    uint8_t m_wading = 0;
    uint8_t m_burning = 0;
    uint8_t m_poisoned = 0;
    uint8_t m_targetVisible = 0;
    // "MPSOnOff": read; the actor draws with its own scale all the same,
    // as the alternate scale is never given a value.
    uint8_t m_mpsOnOff = 0;
    uint8_t m_followingRoute = 0;
    PtrVector<StickyMesh> m_stuckMeshes;
    // Weak: an actor that goes reads null.
    ActorRef m_chainLinks[2];
    ActorRef m_chainSource;
    float m_chainValues[2] = {0.0f, 0.0f};
    float m_chainTimer = kNoChain;
    uint8_t m_chainLevel = 0;
    uint8_t m_chainActive = 0;

private:
    static const PropertyTableRow s_properties[];
    static GameActor* s_first;

    void LinkIntoList();
    void UpdateStuckMeshes(float dt);
    void CarryOutStuckMeshRemoval(bool dropPickups);
    // Set while the stuck meshes are updated; a removal then waits.
    uint8_t m_updatingStuckMeshes = 0;
    // 0 none, 1 delete, 2 drop as pickups: the first asked while waiting.
    uint8_t m_pendingStuckMeshRemoval = 0;
};

// The actor as a GameActor when its class is GameActor or derives from it.
inline GameActor* AsGameActor(Actor* actor)
{
    return KindCast<GameActor>(actor);
}

// The heading of (0, 0, 1) turned by the quaternion: ATan2(x, z).
float QuaternionHeading(const Quaternion& q);
