#pragma once
// The base class of every object of the world. An actor is made by an actor
// kind creator or the game's factory, filled from its actor type and its
// instance properties, added to a level (which initialises and sets it up),
// ticked and drawn every frame, and deleted from the level's delete list.
//
// The actor is its own attached ring: weak references (ActorRef, ListLink)
// join it and read null once it is gone. Data members are public: the
// scripting, simulation and rendering code reads and writes them directly.
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Containers/ListLinkOwner.h"
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Engine/Core/Identity/ClassInfo.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Resources/AsyncResourceOwner.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/ActorOrientation.h"
#include "Shared/World/Anim/BoneHook.h"
#include "Shared/World/Core/Actor/ActorUpdateCallback.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class ActorLink;
class ActorLinkList;
struct AnimationLinkList;
class ActorSoundList;
class ActorTimeline;
class ActorType;
class AsyncResourceHandle;
class BinaryPropertyReader;
class Camera;
class CauseRetriggerList;
class ChannelLink;
class CollisionShapeList;
class ContactRecord;
class GroundContact;
class EventTimerList;
class Level;
class LinkList;
class MeshInstanceInterface;
class NavLink;
class Particle;
class ActorPathFollower;
class Path;
class PhysicsBody;
class PropertyReader;
class SoundRef;
class SpinInertiaComponent;
class TimedController;
class TimedControllerList;
struct ActorExtras;
struct ActorModeState;
class SoundVoice;
struct ActorRelations;
struct ActorRenderState;
struct ActorTimers;
struct ControllerBinding;
struct DamageInfo;
struct FluidState;
struct HealthInfo;
struct ModeAnimation;
struct MoveSpeeds;
struct SweepQuery;
struct SweepState;
struct TableRef;

// Wake settings: whether the actor updates when far from every camera.
struct WakeSettings {
    float radius;    // "au_d"; 0 = always
    uint32_t flags;  // "au_f": 0x1 asleep while not drawn, 0x2 no distance test while drawn
    float a_au;      // "au_a", stored
};

// An entry of the ring of particle effects attached to an actor. Attach
// modes: 0 killed when the effects stop; 1 free (never kept); 2 released
// with its finishing flag; 3 released.
struct AttachedEffect {
    Particle* particle;
    int32_t endsWithMode = 0;
    int32_t attachMode = 0;
    bool operator==(const AttachedEffect& other) const { return particle == other.particle; }
};

// Mode table searches that a script condition asks by name.
bool IsInState(Actor* actor, const char* modeName);

class Actor : public ListLinkOwner, public AsyncResourceOwner {
public:
    WORLD_ALLOCATED_CLASS

    // State flags (member 13).
    enum StateFlag : uint32_t {
        kStateBounce = 0x1,
        kStateDamage = 0x2,
        kStateGravity = 0x4,
        kStateVelocityMoves = 0x8,
        kStateIntegrateForces = 0x10,
        kStateTrackVolumes = 0x20,
        kStateVisible = 0x40,
        kStateCollides = 0x80,
        kStateRideable = 0x100,
        kStatePushes = 0x200,
        kStateAcceptsRiders = 0x400,
        kStatePlatform = 0x800,
        kStateLands = 0x1000,
        kStateInvulnerable = 0x2000,
        kStateNotTicked = 0x4000,
        kStateMayRotate = 0x8000,
        kStateNoShadow = 0x10000,
        kStateWaitForMesh = 0x20000,
        kStateAlwaysUpdate = 0x80000,
        kStateBlobShadow = 0x200000,
    };
    static constexpr uint32_t kInitialStateFlags = 0xFFF2845Fu;

    // Behaviour flags (member 14).
    enum BehaviourFlag : uint32_t {
        kBehaviourFiltersCollisions = 0x2,
        kBehaviourFreeRotation = 0x4,
        kBehaviourGroundMovement = 0x8,
        kBehaviourBlobShadow = 0x10,
        kBehaviourStayNonCollidable = 0x20,
        kBehaviourNoVolumes = 0x40,
        kBehaviourSplitRegion = 0x80,
        kBehaviourStartOn = 0x100,
        kBehaviourInitialised = 0x200,
        kBehaviourSetUp = 0x400,
        kBehaviourTimersWhileInactive = 0x800,
        kBehaviourEffectsWhileHidden = 0x1000,
        kBehaviourNoFade = 0x2000,
        kBehaviourPushPending = 0x4000,
        kBehaviourTouchAll = 0x8000,
        kBehaviourTypeKeyIsTypeName = 0x10000,
        kBehaviourMeshIsTypeMesh = 0x20000,
    };

    // Category bits (member 10).
    enum Category : uint32_t {
        kCategoryWorld1 = 0x1,
        kCategoryWorld2 = 0x2,
        kCategoryPlayer = 0x8,
        kCategoryMoveRule = 0x20,
        kCategoryVolume = 0x80,
        kCategoryRideable = 0x100,
        kCategoryTakeable = 0x200,
        kCategoryListener = 0x800,
        kCategoryCamera = 0x1000,
        kCategoryLight = 0x2000,
        kCategoryPortal = 0x4000,
    };

    // Transform dirty bits (member 9) and transform kind bits (member 20).
    enum TransformBit : uint8_t {
        kDirtyScale = 0x1,
        kDirtyRotation = 0x2,
        kDirtyRelativeRotation = 0x4,
        kDirtyPosition = 0x8,
        kDirtyAll = 0x0F,
        kKindScaled = 0x1,
        kKindRotated = 0x2,
        kKindRelativeRotation = 0x4,
        kKindConstructed = 0x8,
    };

    static const ClassInfo s_classInfo;

    // The same without strings (ActorDefault).
    Actor();
    Actor(const char* name, const char* typeKey, const char* meshFile);
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    // Fetches the blocks the destructor frees last (the callback list, the
    // health record and the strings), last touched long ago.
    void FetchOwnedBlocks() const;

    // ---- Virtual operations, in slot order ----
    virtual const ClassInfo* GetClassInfo() const;                      // 0
    virtual void OnResolutionChanged(int32_t width, int32_t height);    // 1
    virtual bool ShouldUpdate();                                        // 2
    virtual void Update(float dt);                                      // 3
    virtual void UpdateMode(float dt);                                  // 4
    virtual void AddLocalMotion(const Vec3& displacement);              // 5
    virtual void Draw();                                                // 6
    virtual const Matrix& GetWorldMatrixEx(Matrix& scratch);            // 7
    virtual void UpdatePathFollowing(float dt);                         // 8
    virtual int32_t GetPathCurrentNode();                               // 9
    virtual int32_t GetPathNextNode();                                  // 10
    virtual int32_t GetPathArrivedNode();                               // 11
    virtual int32_t GetPathDepartedNode();                              // 12
    virtual void OnAnimationEnd();                                      // 13
    virtual void FireCause(int32_t id, Actor* other, const void* argument);  // 14
    virtual void OnEventExecuted(uint8_t eventKindId, Actor* target);   // 15
    virtual void JoinList(Actor* list);                                 // 16
    virtual void OnUpdateStateChanged(bool updated);                    // 17
    virtual const char* FilterName(const char* name);                   // 18
    virtual const char* FilterName2(const char* name);                  // 19
    virtual void OnPlatformChanged(Actor* previous, Actor* current);    // 20
    virtual Actor* QueryRideTarget();                                   // 21
    virtual void OnEmbarkedBy(Actor* rider);                            // 22
    virtual void OnDisembarkedBy(Actor* rider);                         // 23
    virtual void SetPathFollower(ActorPathFollower* follower);          // 24
    virtual void SetPath(Path* path);                                   // 25
    virtual void FollowPath(Path* path);                                // 26
    virtual bool AllowsNavLink(Actor* navigator, NavLink* link, int32_t flags);  // 27
    virtual bool CanUseNavLink(NavLink* link, int32_t flags);           // 28
    virtual bool CanCollideWithActor(Actor* other);                     // 29
    virtual void OnLandedOn(Actor* ground);                             // 30
    virtual void OnLandedOnBy(Actor* lander);                           // 31
    virtual int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state);  // 32
    virtual bool OnTouched(Actor* other, ContactRecord* contact);       // 33
    virtual bool OnParticleCollision(Particle* particle, ContactRecord* contact);  // 34
    virtual void OnEnterVolume(Actor* volume);                          // 35
    virtual void OnExitVolume(Actor* volume);                           // 36
    virtual void OnEntered(Actor* entering);                            // 37
    virtual void OnExited(Actor* leaving);                              // 38
    virtual bool SlidePlane(int32_t kind, ContactRecord* contact, Vec3& motion);  // 39
    virtual int32_t OnImpulse(int32_t kind, float value);               // 40
    virtual void OnParticleSpawned(Particle* particle, const char* name);  // 41
    virtual void OnHey(Actor* source, Actor* other, const char* text, float value);  // 42
    virtual float ComputeImpulse(Actor* other, ContactRecord* contact); // 43
    virtual bool ReadProperty(PropertyReader& reader);                  // 44
    virtual void OnAddedToLevel();                                      // 45
    virtual void RemoveFromGrid();                                      // 46
    virtual void Initialise();                                          // 47
    virtual void Setup();                                               // 48
    void SetMesh(AsyncResourceHandle* handle) override;                 // 49
    void SetVisual(AsyncResourceHandle* handle) override;               // 50
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;      // 51
    virtual int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument);  // 52
    virtual void Destroy();                                             // 53
    virtual void OnTimerExpired();                                      // 54
    virtual void OnSubTimerExpired(int32_t index);                      // 55
    virtual void AddHealth(float amount, bool clamp, int32_t unused);   // 56
    virtual void TakeDamage(const DamageInfo& damage, bool notify);     // 57
    virtual void OnDied();                                              // 58
    virtual float GetIntensity();                                       // 59
    virtual void SetIntensity(float intensity);                         // 60
    virtual Vec3 GetColour();                                           // 61
    virtual void SetColour(const Vec3& colour);                         // 62
    virtual void TurnOn();                                              // 63
    virtual void Reset();                                               // 64
    virtual void TurnOff();                                             // 65
    virtual bool CanBeTakenBy(Actor* taker);                            // 66
    virtual bool CanTake(Actor* item);                                  // 67
    virtual void Take(Actor* item);                                     // 68
    virtual void OnTookActor(Actor* item);                              // 69
    virtual void OnTaken(Actor* taker);                                 // 70
    virtual void OnNotTaken(Actor* taker);                              // 71
    virtual const ModeTableRow* GetModeTable();                         // 72
    virtual const ModeTableChain* GetModeTableChain();                  // 73
    virtual bool SetModeByName(const char* name, bool respectPriority); // 74
    virtual bool SetMode(int32_t modeId, bool respectPriority);         // 75
    virtual bool SetModeByName0(const char* name);                      // 76
    virtual bool SetMode0(int32_t modeId);                              // 77
    virtual void OnModeChanged(const char* previousName);               // 78
    virtual bool GetModeAnimation(int32_t fromMode, int32_t toMode, int32_t* blend, float* time,
                                  int32_t* finish, int32_t* fourth);    // 79
    virtual bool AllowsSound(int32_t sound);                            // 80
    virtual bool ApplyModeAnimation();                                  // 81
    virtual void DetachEffect(Particle* particle);                      // 82
    virtual void SetSpawnedActor(Actor* spawned);                       // 83
    virtual void ApplyForce(int32_t mode, int32_t source, const Vec3& force);  // 84
    // The script's form, naming the actor the push skips; the base ignores it.
    void ApplyForce(int32_t mode, Actor* skipped, const Vec3& force)
    {
        (void)skipped;
        ApplyForce(mode, 0, force);
    }
    virtual Actor* GetRootParent();                                     // 85
    virtual ~Actor();                                                   // 86
    virtual Vec3 GetPosition();                                         // 87
    virtual void Reserved88(uintptr_t a, uintptr_t b);                  // 88
    virtual void Reserved89(uintptr_t a);                               // 89
    virtual char* AppendDebugText(char* buffer, int32_t word);          // 90
    virtual void UpdateTransform(const Matrix* parentWorld);            // 91

    // The names the game's scripts and docs use for these slots.
    void OnLoaded() { Initialise(); }
    void SetModel(AsyncResourceHandle* handle) { SetVisualAndBounds(handle); }
    const ModeTableRow* GetStateTable() { return GetModeTable(); }
    const ModeTableChain* GetStateChain() { return GetModeTableChain(); }
    bool AllowsNavLinkType(NavLink* link, int32_t flags = 0) { return CanUseNavLink(link, flags); }
    bool OnParticleHit(Particle* particle, ContactRecord* contact) { return OnParticleCollision(particle, contact); }
    void OnLinkedActor(Actor* source, Actor* other, const char* text, float value)
    {
        OnHey(source, other, text, value);
    }
    int32_t HandleMessage(Actor* sender, int32_t id, void* data, int32_t argument)
    {
        return OnMessage(sender, id, data, argument);
    }
    int32_t CollisionVeto(Actor* other) { return CanCollideWithActor(other) ? 1 : 0; }

    // AsyncResourceOwner: mesh requests are asynchronous by category bit 1
    // and carry the draw layer as their option byte.
    uint32_t GetFlagsWord() const override { return category; }
    uint8_t GetMeshOption() const override { return uint8_t(drawLayer); }

    // ---- Lifecycle ----
    void Tick(float dt);
    void TickChildren(float dt);
    // Sorted by ascending priority, before those of equal priority; a
    // function and offset already present is not added again.
    ActorUpdateFunction AddUpdateCallback(int32_t priority, ActorUpdateFunction function, int32_t offset);
    void RemoveUpdateCallback(ActorUpdateFunction function, int32_t offset);
    void RegisterStandardCallbacks();
    // Awake by the wake settings and the level's cameras.
    bool IsAwake();

    static int32_t GetLiveCount();
    static int32_t GetPeakCount();
    static uint32_t GetUpdateCounter();

    // ---- Simple accessors ----
    int32_t GetId() const { return id; }
    Level* GetLevel() const { return level; }
    const char* GetName() const { return name.CStr(); }
    uint32_t GetCategory() const { return category; }
    ActorType* GetType() const { return type; }
    // The type's name when the key is the type's own, else the key.
    const char* GetTypeKey() const;
    // The type's mesh when flagged so, else the actor's own.
    const char* GetMeshFile() const;
    bool IsAlive() const { return alive != 0; }
    bool IsVisible() const { return (stateFlags & kStateVisible) != 0; }
    bool IsHeld() const;
    bool HasEventTimers() const;
    // Ticked at all: tickable, and alive or keeping its script timers.
    bool IsUpdateActive() const;

    // ---- Optional records, made on first use (null when that fails) ----
    PhysicsBody* GetPhysicsBody();
    FluidState* GetFluidState();
    ActorModeState* GetModeState();
    ActorRenderState* GetRenderState();
    ActorTimers* GetTimers();
    ActorRelations* GetRelations();
    HealthInfo* GetHealthRecord();
    ActorExtras* GetExtras();
    LinkList* GetLinkList();
    void SetType(ActorType* newType);

    // ---- Causes, switches, timers and counters ----
    void Hold(float seconds);
    bool HasPendingHold() const { return IsHeld(); }
    void Release();
    void SetInactiveFor(float seconds, bool keepScriptTimers);
    void ServiceInactiveTime(float dt);
    void SetAlive(bool value);
    void SetVisible(bool visible);
    void SetTimer(float seconds);
    void UpdateTimers(float dt);
    void SetCounterCount(int32_t n);
    void AddToCounter(int32_t index, int32_t delta);
    void AddCounter(int32_t index, int32_t delta) { AddToCounter(index, delta); }
    void SetCounter(int32_t index, int32_t value);
    void ToggleCounter(int32_t index);
    void LockCounter(int32_t index);
    void UnlockCounter(int32_t index);
    int32_t SendMessage(Actor* target, int32_t messageId, void* data, int32_t argument);
    const char* GetModeName() const;
    int32_t GetAnimationLoopCount() const { return GetAnimationCycleCount(); }
    Actor* GetFinger() const;
    Actor* GetSpawner() const;
    // The spawner link set with "Spawned" raised (SetSpawnedActor), and
    // cleared without a cause when a spawn failed.
    void SetSpawner(Actor* spawned) { SetSpawnedActor(spawned); }
    void ClearSpawner();
    Actor* GetLinkListOwner() const;
    int32_t GetActorLinkCount() const;
    Actor* GetLinkedActor(int32_t index) const;
    // Pauses (hides) or resumes the attached particle effects.
    void SetEffectsPaused(bool paused);
    void StopAttachedEffects();

    // ---- Transform, orientation and hierarchy ----
    void SetRotationEuler(const Vec3& angles);
    void SetRotationEuler(float pitch, float yaw, float roll) { SetRotationEuler(Vec3{pitch, yaw, roll}); }
    void SetRotationAndUpdate(float x, float y, float z);
    void SetRotationQuat(const Quaternion& rotation);
    void GetRotationEuler(Vec3& out) const;
    Vec3& CopyEulerAngles(Vec3& out) const;
    Vec3& GetEulerAngles();
    Quaternion& GetRotationQuat(Quaternion& out);
    Quaternion& ComputeOrientation(Quaternion& out);
    void MarkTransformDirty() { transformDirty = kDirtyAll; }
    // The local matrix with the position put in, placed under the parent's
    // world (none: the world itself), and its inverse when it has one
    // (false without one: the inverse stays as it was).
    bool StoreWorldTransform(Matrix& local, const Matrix* parentWorld);
    // The same for an unparented actor neither scaled nor rotated.
    void StoreTranslationTransform();

    void UpdateWorldTransform();
    const Matrix& UpdateWorldTransformIfDirty();
    const Matrix& GetWorldMatrix();

    Vec3& LocalToWorldPoint(Vec3& out, const Vec3& p);
    void LocalToWorldPointInPlace(Vec3& p);
    Vec3& LocalToWorldPointTo(Vec3& out, const Vec3& p) { return LocalToWorldPoint(out, p); }
    Vec3& LocalToWorldPointUnscaled(Vec3& out, const Vec3& p);
    Vec3& LocalToWorldDirection(Vec3& out, const Vec3& v);
    void LocalToWorldDirectionInPlace(Vec3& v);
    Vec3& LocalToWorldDirectionUnscaled(Vec3& out, const Vec3& v);
    void LocalToWorldDirectionUnscaledInPlace(Vec3& v);
    Vec3& WorldToLocalPoint(Vec3& out, const Vec3& p);
    Vec3& WorldToLocalPointUnscaled(Vec3& out, const Vec3& p);
    Vec3& WorldToLocalDirection(Vec3& out, const Vec3& v);
    Vec3& WorldToLocalDirectionUnscaled(Vec3& out, const Vec3& v);
    Vec3& WorldToLocalVector(Vec3& out, const Vec3& v);
    // By value, for callers without an output of their own.
    Vec3 LocalToWorldPoint(const Vec3& p)
    {
        Vec3 out;
        return LocalToWorldPoint(out, p);
    }
    Vec3 LocalToWorldDirection(const Vec3& v)
    {
        Vec3 out;
        return LocalToWorldDirection(out, v);
    }
    Vec3 WorldToLocalPoint(const Vec3& p)
    {
        Vec3 out;
        return WorldToLocalPoint(out, p);
    }
    // A direction of the actor's frame into world space without the scale
    // (divided by it when scaled), and a world direction into the frame,
    // multiplied by the scale when scaled.
    Vec3 LocalToWorldNormal(const Vec3& n);
    Vec3 WorldDirectionToLocalScaled(const Vec3& v);
    // The names the script, render and simulation layers use for the same
    // conversions.
    Vec3& LocalToWorld(Vec3& out, const Vec3& p) { return LocalToWorldPoint(out, p); }
    Vec3& LocalToWorldNormal(Vec3& out, const Vec3& n) { return LocalToWorldDirectionUnscaled(out, n); }
    void LocalToWorldNormalInPlace(Vec3& n) { LocalToWorldDirectionUnscaledInPlace(n); }
    Vec3 WorldToLocal(const Vec3& p)
    {
        Vec3 out;
        return WorldToLocalPoint(out, p);
    }
    Vec3 WorldToLocalScaled(const Vec3& p)
    {
        Vec3 out;
        return WorldToLocalPointUnscaled(out, p);
    }
    Vec3 WorldDirectionToLocal(const Vec3& v)
    {
        Vec3 out;
        return WorldToLocalDirection(out, v);
    }
    // Plane sides (ActorPlaneSides.cpp): 1 when p lies strictly in front of
    // the plane through the position moved d along the forward axis, facing
    // along it. Tracking and forgetting keep their entries only in an actor
    // of the ride-owner kind; others add none and remove none.
    int32_t PlaneSide(const Vec3& p, float d);
    int32_t TrackPlaneSide(Actor* key, float d);
    int32_t ForgetPlane(Actor* key);

    Vec3 GetRightAxis();
    Vec3 GetUpAxis();
    Vec3 GetForwardAxis();
    Vec3 GetBackDirection();
    Vec3 GetForwardDirection();
    Vec3 GetRightDirection();
    Vec3 GetLeftDirection();
    Vec3 GetUpDirection();
    Vec3 GetDownDirection();
    // The world's +z in the actor's frame, times its scale when scaled.
    Vec3 WorldForwardInLocal();
    // The other world axes so: -z, -x, +x and +y.
    Vec3 WorldBackInLocal();
    Vec3 WorldLeftInLocal();
    Vec3 WorldRightInLocal();
    Vec3 WorldUpInLocal();
    // The way the actor faces (its local -z) and its up, in world space.
    Vec3& ForwardInWorld(Vec3& out) { return LocalToWorldDirectionUnscaled(out, Vec3{0.0f, 0.0f, -1.0f}); }
    Vec3& UpInWorld(Vec3& out) { return LocalToWorldDirectionUnscaled(out, Vec3{0.0f, 1.0f, 0.0f}); }
    // The names the game's scripts and docs use for these conversions.
    Vec3& LocalDirectionToWorld(Vec3& out, const Vec3& v) { return LocalToWorldDirectionUnscaled(out, v); }
    Vec3& WorldPointToLocal(Vec3& out, const Vec3& p) { return WorldToLocalPoint(out, p); }
    Vec3& WorldVectorToLocal(Vec3& out, const Vec3& v) { return WorldToLocalVector(out, v); }

    void SetPosition(const Vec3& p);
    void SetPositionXYZ(float x, float y, float z);
    Vec3& GetTopCenter(Vec3& out) const;
    void SetScale(float x, float y, float z);
    void SetScaleVector(const Vec3& s);
    void ResetScale();
    void SetBoundingRadius(float radius, bool addSphere);
    void SetCollidable(bool collidable);
    bool IsCollidable() const;
    void UpdateBoundingRadius();
    void RecomputeShapes();
    void RemoveMeshCollision();
    void AddMeshCollision();
    void AddStaticGeometryPrimitive() { AddMeshCollision(); }
    bool HasOnlyCentredSpheres() const;
    void RefreshSpatialHandle();

    float DistanceSquared(Actor* other);
    float Distance(Actor* other);
    float DistanceSquaredTo(const Vec3& p) const;
    float HorizontalAngleTo(const Vec3& p) const;
    float PitchAngleTo(const Vec3& p) const;
    float RelativeYawTo(float x, float z) const;
    float RelativeYawToPoint(const Vec3& p) const;
    float RelativeYawToActor(Actor* other) const;
    float RelativePitchTo(const Vec3& p) const;
    float RelativePitchToActor(Actor* other) const;
    // The names the game's scripts and docs use for these.
    float BearingTo(float x, float z) const { return RelativeYawTo(x, z); }
    float BearingToPoint(const Vec3& p) const { return RelativeYawToPoint(p); }
    float BearingToActor(Actor* other) const { return RelativeYawToActor(other); }
    float ElevationAngleTo(const Vec3& p) const { return PitchAngleTo(p); }
    float ElevationAngleToActor(Actor* other) const { return PitchAngleTo(other->position); }

    void AttachChild(Actor* child);
    void AttachAsMember(Actor* child);
    void DetachChild(Actor* child);
    void AddChild(Actor* child);
    void RemoveChild(Actor* child);
    void AddChildActor(Actor* child) { AddChild(child); }
    void RemoveFromLevel(Actor* child) { RemoveChild(child); }
    void AttachToParent(Actor* newParent) { newParent->AttachChild(this); }
    void DrawChildren();

    // ---- Neighbouring parts (movement, visuals, modes) ----
    void LoadMesh(const char* fileName, bool wait);
    void SetTimeline(const PtrVector<AnimationLinkList>* animationLinkLists);
    void EnableContactRecording(bool enable);
    void SetGroundMovement(int32_t mode);
    void ResetChannelLinks();
    void ResetActorLinks() { ResetChannelLinks(); }
    void FollowPathById(int32_t pathId);
    void InitialisePlatform();
    void DropUnusedPathFollower();
    void DropUnusedSpinInertia();
    bool UpdateAngularSpin(float dt);
    void UpdatePlatformTilt();
    void UpdateSpinInertia(float dt);
    void StopSpinInertia();
    // The game's frame time, as the update runs it.
    void UpdateActorLinks();
    void UpdateActorLinks(float dt);
    void MarkPathFollowerForAttach();
    void PausePathFollower();
    void ResumePathFollower();
    // The path follower's target node (-1 runs freely), and its first node
    // (0 with a path, -1 without a follower or path).
    void SetPathTargetNode(int32_t node);
    int32_t GetPathFirstNode();
    // True when a platform component put the actor back at its start.
    bool ResetToPlatformStart();
    void RecordPlatformHold();
    void PauseAttachedEffects(bool paused);

    // ---- Movement and collision (ActorMovement.cpp, ActorCollision.cpp) ----
    // Ground movement, else a swept move for a collidable actor, else the
    // position moves; the motion request is consumed.
    void Move(SweepQuery* query);
    void MoveSwept(SweepQuery* query);
    void MoveGrounded(SweepQuery* query);
    // Moves the actor with collision along the motion as far as it gets;
    // true when nothing stopped it.
    bool SweepTest(const Vec3& motion, ContactRecord* contact, SweepState* state, SweepQuery* query);
    bool SweepTestSimple(const Vec3& motion, SweepQuery* query, int32_t mode);
    // Turns to the target (or by the Euler delta) as far as the neighbours
    // allow; true when not blocked.
    bool RotateWithCollision(const Quaternion* target, const Vec3& delta, SweepQuery* query = nullptr,
                             int32_t mode = 0, ContactRecord* contactOut = nullptr, int32_t* continueOut = nullptr);
    bool RotateWithCollision(const Vec3& angles) { return RotateWithCollision(nullptr, angles); }
    // A rotation (to a target), then a motion, each with collision.
    bool MoveWithCollision(ContactRecord* contactOut, const Quaternion* rotation, const Vec3* motion, int32_t mode);
    bool SetScaleWithCollision(const Vec3& newScale, int32_t mode, ContactRecord* contactOut);
    void RequestMoveTo(const Vec3& point);
    void RequestRotateToEuler(const Vec3& angles);
    void RequestRotateToQuat(const Quaternion& rotation);
    // Contact bits of a contact: floor 0x2 (with a rideable other 0x1 as
    // well), wall 0x8 (0x4), else 0.
    uint8_t ClassifyContact(Actor* other, const ContactRecord& contact) const;
    bool CanCollideWith(Actor* other);
    bool RayTestShape(ContactRecord& contact, const Vec3& start, const Vec3& delta, float radius);
    bool RayTestShapeMasked(ContactRecord& contact, const Vec3& start, const Vec3& delta, float radius,
                            uint32_t partMask);
    bool TestPartAgainst(ContactRecord& contact, int32_t part, int32_t key, bool anyKey, Actor* other,
                         const Vec3& motion);
    bool SweepPrimitiveAgainst(ContactRecord& contact, int32_t part, int32_t key, bool anyKey, Actor* other,
                               const Vec3& motion)
    {
        return TestPartAgainst(contact, part, key, anyKey, other, motion);
    }
    bool TestPartsAgainst(ContactRecord& contact, Actor* other, const Vec3& motion);
    // Inside a volume of this actor or of one attached to it.
    bool IsPointInsideDeep(const Vec3& point);
    GroundContact* GetGroundContact() const;
    void ForgetGroundContact();
    void CountUpdateWithoutGround();

    // ---- Riding (ActorRiding.cpp) ----
    void SetRideTarget(Actor* target);
    Actor* GetRideTarget() const;
    void AddRider(Actor* rider);
    void RemoveRider(Actor* rider);
    // Leaves the ride target at the start of an update (remembered as the
    // previous one).
    void LeaveRiderChain();

    // ---- Physics, landing, volumes and fluid (ActorPhysics.cpp, ActorVolumes.cpp) ----
    void SetVelocity(const Vec3& velocity);
    const Vec3& GetVelocity() const;
    Vec3& GetVelocityRef();
    float GetMass() const;
    float GetGravity() const;
    void SetGravity(float factor);
    float GetSpeed() const;
    bool HasFiniteMass() const;
    bool HadRecentImpulse() const { return impulseThisFrame || impulseLastFrame; }
    float RespondToCollision(Actor* other, ContactRecord* contact, int32_t mode);
    float ApplyCollisionResponse(Actor* other, ContactRecord* contact, int32_t mode)
    {
        return RespondToCollision(other, contact, mode);
    }
    // Whether pusher moves a out of its way.
    static bool IsPushedBy(const Actor* a, const Actor* pusher);
    // The spin inertia's moments, each that is not positive as 1e30.
    static void GetInertia(Vec3& out, const SpinInertiaComponent& spin);
    void OnLanded(const Vec3& push, Actor* ground, const Vec3* normal);
    Actor* GetGround() const;
    // The update callbacks' steps: held actors stand still (priority -9),
    // a platform settles toward its sunk base height (-8), forces and
    // gravity move the body (-7).
    void HoldStill(float dt);
    void PlatformHeight(float dt);
    void PhysicsStep(float dt);
    void StartFalling();
    void Fall() { StartFalling(); }
    void CheckLanding();
    void UpdateVolumes(SweepQuery* query);
    float MeasureFluidDepth(const PtrVector<Actor>& candidates, const Vec3& point);
    void KeepAtFluidSurface(const Vec3& start, const PtrVector<Actor>& candidates);
    float GetFluidDensity() const;

    // ---- Modes ----
    // The first row of that id or name (case-insensitive) in the chain, or
    // the actor's table; null when none, or when that row is hidden.
    const ModeTableRow* FindModeById(int32_t modeId);
    const ModeTableRow* FindMode(const char* modeName);
    int32_t FindModeId(const char* modeName);
    bool IsModeFlagSet(uint32_t bits) const;
    void EnterModeRow(const ModeTableRow* row);
    void SetModeUpdateEnabled(bool enabled);
    void SetModeHandlersEnabled(bool enabled);
    // A locked mode refuses every change (the state is made to lock it).
    void SetModeLock(bool locked);
    // Once per type: mode ids given to the type's modes (and, the second,
    // to its transition sets and their targets) by name.
    void BindModeAnimations();
    void BindModeEntries();

    // ---- Timeline ----
    void UpdateTimeline(float dt);
    float GetAnimationPreviousTime() const;
    float GetAnimationCurrentTime() const;
    float GetTimelinePreviousTime() const;
    float GetTimelineCurrentTime() const;
    bool IsTimelineAnimationDriven() const;

    // ---- Health and taking ----
    // Without a health record an actor counts as dead but ignores damage.
    float GetHealth() const;
    float GetMaxHealth() const;
    bool IsDead() const;
    // Whether the actor's second health record exists with a value other
    // than 0: never here, as this engine's actors keep one health record.
    // The game's flight-stall test asks it.
    bool HasAuxHealth() const { return false; }
    float GetMinDamage() const;
    float GetHitShieldTime() const;
    float GetHitShieldRemaining() const;
    void SetHitShieldRemaining(float seconds);
    void SetHealth(float value, bool clamp, bool notify);
    void SetMaxHealth(float value);
    bool AcceptsDamageType(int32_t damageType) const;
    void UpdateHitShield(float dt);

    // ---- Controller binding ----
    ControllerBinding* GetControllerBinding();
    void AssignController(int32_t port);
    // port + 1, or 0 to release.
    void SetControllerPort(int32_t portPlusOne);
    void BindControllerToLevel();
    void ReactivateController();
    void MarkControllerLost();
    void ReleaseController();
    // These four need a binding (callers make sure of it).
    int32_t& GetControllerPort();
    bool IsControllerActive() const;
    bool IsControllerSuspended() const;
    bool HasLostController() const;
    bool IsControllerLost() const;
    bool IsControllerSuspendedSafe() const;
    void RumbleController(float strength, float seconds);
    void CheckControllerBinding(float dt);

    // ---- Timed controllers ----
    TimedControllerList* GetTimedControllers();
    void AddTimedController(TimedController* controller, bool start);
    void UpdateTimedControllers(float dt);

    // ---- Actor links ----
    ActorLinkList* GetActorLinkList(Actor* owner);
    void AddActorLink(ActorLink* link);
    void AddChannelLink(ChannelLink* link);
    bool RemoveLinksWith(Actor* partner);
    void RemoveChannelLinkAt(int32_t index);
    void RemoveBackReference(Actor* holder);
    ActorLink* FindActorLinkWith(Actor* partner) const;
    int32_t CountChannelLinks() const;
    ChannelLink* GetChannelLinkAt(int32_t index) const;
    bool HasChannelLinkWith(Actor* partner) const;
    int32_t CountBackReferences() const;
    Actor* GetBackReferenceActor(int32_t index) const;
    // False when the link is to be deleted.
    bool UpdateChannelLink(ChannelLink* link, float dt);
    // The names simulation's links know these by.
    void SetLinkListOwner(Actor* owner) { GetActorLinkList(owner); }
    void AddHeldActorLink(ActorLink* link) { AddActorLink(link); }

    // ---- Switches of the extras' records ----
    Vec3* GetExtrasFirst();
    void SetExtrasWord16(uint16_t value);
    void SetExtrasCounter(uint32_t tableRefId);
    void SetHistoryReference(uint32_t tableRefId) { SetExtrasCounter(tableRefId); }
    void SetOwner(Actor* owner);
    // The contact recorder's enabled flag; the first needs the recorder.
    bool IsRecordingContacts() const;
    bool IsRecordingContactsSafe() const;
    // The axis-spin record, made as {(1, 0, 0), 0} when missing.
    void EnsureSpinAxis();
    void RemoveSpinComponent();
    // The component callbacks of the platform and the bounce component.
    void UpdatePlatform(float dt);
    void UpdateBounceCooldown(float dt);
    void UpdateDamageCooldown(float dt);

    // ---- Visual and animation ----
    void ReplaceVisual(AsyncResourceHandle* handle);
    void ReleaseVisual();
    bool IsVisualReady() const;
    const float* GetTypeBounds() const;
    MeshInstanceInterface* GetAnimator() const;
    // loop is the mesh's play mode (0 loop, 1 once, 2 loop backward, 3 once
    // backward); a is the blend-in easing, b the blend time's float bits.
    bool PlayAnimation(int32_t index, int32_t unused = -1, float rate = 1.0f, int32_t loop = 0, int32_t a = 0,
                       int32_t b = 0, int32_t unused2 = 0, int32_t unused3 = 0);
    int32_t FindAnimation(const char* animationName);
    void SetAnimFrame(int32_t channel, int32_t a, int32_t b);
    void SetAnimTime(int32_t channel, float time);
    void SetAnimWeight(int32_t channel, float weight);
    void SetAnimationSpeed(float speed, int32_t resetOnPlay);
    // The speed request as the visual takes it: 1 when a visual took it.
    int32_t CallVisual(float speed, int32_t resetOnPlay);
    // A per-bone override of the visual's skeleton (nothing without a
    // visual); the callback's matrix replaces the bone's while enabled.
    void SetBoneCallback(int32_t bone, BoneHookCallback callback, int32_t user, int32_t enabled);
    void DisableBoneCallback(int32_t bone);
    void EnableBoneCallback(int32_t bone);
    float GetAnimationSpeed() const;
    int32_t FindMeshBone(const char* boneName);
    int32_t GetMeshBoneCount();
    const char* GetMeshBoneInfo(int32_t index);
    int32_t GetAnimationSetId();
    int32_t GetAnimationCycleCount() const;
    const ModeAnimation* FindModeAnimation(int32_t modeId);
    const ModeAnimation* ChooseModeAnimation(const ModeTableRow* row);
    void UpdateAnimation(float dt);

    // ---- Drawing ----
    float ComputeDistanceFade(Camera* camera);
    void DrawShadow();
    void SetAlpha(float alpha);
    float GetAlpha() const;
    void SetMorphWeight(int32_t morphId, float weight);

    // ---- Hot points: identity (and 0) for an index the type lacks ----
    int32_t GetHotPointMatrix(int32_t index, Matrix& out);
    int32_t GetHotPointMatrixLocal(int32_t index, Matrix& out);
    Matrix GetHotPointMatrix(int32_t index)
    {
        Matrix out;
        GetHotPointMatrix(index, out);
        return out;
    }
    void GetHotPointMatrixWorld(int32_t index, Matrix& out) { GetHotPointMatrix(index, out); }

    // ---- Effects, spawning and sounds ----
    Particle* SpawnEffect(const char* effectName, int32_t attachMode, bool attached, bool endsWithMode,
                          bool explicitRotation, bool localOffset, const Vec3& offset, const Vec3& angles,
                          int32_t hotPoint, Actor* other);
    void AttachEffect(Particle* particle);
    Actor* SpawnActorAtOffset(const char* instanceName, const char* typeFile, const Vec3* localOffset,
                              const Vec3* worldOffset);
    SoundVoice* PlaySound(const SoundRef& sound, int32_t key);
    bool CanPlaySound(int32_t value) { return AllowsSound(value); }

    // ---- Members, in the order of the record (the ring is the base) ----
    Actor* siblingNext = nullptr;
    Actor* siblingPrevious = nullptr;
    int8_t drawLayer = 0;
    int8_t updateOrder = 0;
    uint8_t alive = 1;
    uint8_t deletePending = 0;
    uint8_t tickable = 1;
    uint8_t on = 0;
    uint8_t transformDirty = kDirtyAll;
    // On a level's delete list: listed once, without a search of the list.
    uint8_t deleteListed = 0;
    uint32_t category = 0;
    uint32_t a_fl = 0;
    uint32_t word12 = 0;
    uint32_t stateFlags = kInitialStateFlags;
    uint32_t behaviourFlags = 0;
    Vec3 position{0.0f, 0.0f, 0.0f};
    float boundingRadius = 0.0f;
    Level* level = nullptr;
    uint8_t contactFlagsPrevious = 0;
    uint8_t contactFlags = 0;
    uint8_t transformKind = kKindConstructed;
    uint8_t splitRegionGroup = 0;
    uint8_t animationEnded = 0;
    uint8_t impulseThisFrame = 0;
    uint8_t impulseLastFrame = 0;
    uint8_t drawn = 0;
    uint8_t updated = 0;
    uint8_t resetThisFrame = 0;
    uint8_t effectsPaused = 0;
    uint8_t relRot = 0;
    uint8_t timeClass = 0;
    String name;
    String typeKey;
    Actor* parent = nullptr;
    Actor* zoneOwner = nullptr;
    Actor* firstChild = nullptr;
    Actor* lastChild = nullptr;
    uint32_t childCount = 0;
    AsyncResourceHandle* visual = nullptr;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    String meshFile;
    CollisionShapeList* collisionShapes = nullptr;
    Vec3 startPosition{0.0f, 0.0f, 0.0f};
    Vec3 startRotation{0.0f, 0.0f, 0.0f};
    float groundOffset = 0.0f;
    Vec3 previousPosition{0.0f, 0.0f, 0.0f};
    Vec3 previousVelocity{0.0f, 0.0f, 0.0f};
    Vec3 rotationBeforeUpdate{0.0f, 0.0f, 0.0f};
    Vec3 relativeRotation{0.0f, 0.0f, 0.0f};
    ActorOrientation orientation;
    PhysicsBody* physics = nullptr;
    FluidState* fluid = nullptr;
    Vec3 motionRequest{0.0f, 0.0f, 0.0f};
    Vec3 push{0.0f, 0.0f, 0.0f};
    ListLink groundLink;
    SpinInertiaComponent* spinInertia = nullptr;
    ActorModeState* modeState = nullptr;
    Matrix worldMatrix;
    Matrix inverseWorldMatrix;
    Actor* nextSameName = nullptr;
    Actor* nextSameKey = nullptr;
    // The other way along the same chains: an actor leaves its chain without
    // a walk from the head (thousands may share a name).
    Actor* previousSameName = nullptr;
    Actor* previousSameKey = nullptr;
    float timeAlive = 0.0f;
    int32_t id = 0;
    LinkList* links = nullptr;
    EventTimerList* eventTimers = nullptr;
    CauseRetriggerList* retriggerList = nullptr;
    ActorRenderState* renderState = nullptr;
    WakeSettings wake{0.0f, 0, 0.0f};
    MoveSpeeds* moveSpeeds = nullptr;
    ActorSoundList* sounds = nullptr;
    ActorType* type = nullptr;
    HealthInfo* health = nullptr;
    ActorTimers* timers = nullptr;
    ActorRelations* relations = nullptr;
    ActorExtras* extras = nullptr;
    int32_t animationCycleCount = 0;
    ActorLinkList* actorLinks = nullptr;
    ActorTimeline* timeline = nullptr;
    uint32_t collideMask = 0;
    uint32_t touchMask = 0;
    uint32_t ignoreMask = 0;
    ControllerBinding* controller = nullptr;
    uint32_t spatialHandle = 0;
    uint32_t word79 = 0;
    // The actor's list in its cell of the level's actor grid.
    Actor* gridNext = nullptr;
    Actor* gridPrevious = nullptr;
    // The last level query that tested the actor.
    uint32_t queryStamp = 0;
    Vector<ActorUpdateCallback> updateCallbacks;
    List<AttachedEffect> attachedEffects;
    // The room the health record is made in: one allocation less for every
    // actor with health, and the record on the actor's own lines.
    alignas(HealthInfo) unsigned char healthRoom[sizeof(HealthInfo)];
    // A health record made in the room (`health` points to it).
    HealthInfo* MakeHealthRecord(const HealthInfo& from);

    // The base actor's dispatch. It tries only the steps that may take the
    // key; `everyStep` tries each step in turn instead, with the same
    // outcome. `decider` receives the step that ended it, -1 for none.
    bool ReadPropertySteps(PropertyReader& reader, bool everyStep = false, int32_t* decider = nullptr);
    // Every key some step reads, once each as case-insensitive keys match.
    static int32_t PropertyKeyCount();
    static const char* PropertyKey(int32_t i);

    // The binary entries' short path. A key whose whole effect on an actor
    // of exactly this class is a plain store of its value gets a setter,
    // resolved once and kept in the key's lookup; later entries of the key
    // are stored straight. False leaves the entry to ReadProperty: a key
    // with a setter whose value has another shape, or whose store depends
    // on state the setter does not cover, goes the generic way.
    bool TakesBinaryEntries() const;
    template <class Reader>  // BinaryPropertyReader, known where it is called
    bool TakeBinaryEntry(Reader& reader, PropertyReader::KeyLookup& lookup)
    {
        if (!lookup.setter)
            lookup.setter = BinarySetterFor(reader.GetKey());
        return TakeBinaryValue(lookup.setter, static_cast<const uint8_t*>(reader.GetValueData()),
                               reader.GetRecordText(), reader.GetType(), reader.GetValueSize());
    }
    // The same for a binary record's value kept apart: its payload, its text
    // for a text record (else null), its type and size, with the setter
    // the record's key resolved to.
    static uint64_t BinarySetterFor(const char* key);
    bool TakeBinaryValue(uint64_t setter, const uint8_t* payload, const char* text, int32_t type, int32_t size);
    // Off: every entry goes through ReadProperty (for tests comparing the two).
    static void SetBinarySetters(bool on);
    // A derived class whose actors take the setters as well: one that reads
    // no key of its own, as its ReadProperty is the base's.
    template <class T>
    static void AddSetterClass()
    {
        static_assert(std::is_same_v<decltype(&T::ReadProperty), bool (Actor::*)(PropertyReader&)>,
                      "the class reads keys of its own");
        AddSetterClass(typeid(T));
    }

private:
    static void AddSetterClass(const std::type_info& type);
    // What an optional component's step made of a key: passed it on, took
    // it, or ended the dispatch without taking it.
    enum ComponentRead { kComponentPassed, kComponentTaken, kComponentRefused };
    static ComponentRead Decided(bool taken) { return taken ? kComponentTaken : kComponentRefused; }
    ComponentRead ReadComponentProperty(PropertyReader& reader, int32_t step);
    // Components of parts not built yet (platform, angular spin, spin
    // inertia, path follower, bounce): false until they land.
    bool ReadPlatformProperty(PropertyReader& reader);
    bool ReadAngularSpinProperty(PropertyReader& reader);
    bool ReadSpinInertiaProperty(PropertyReader& reader);
    bool ReadPathFollowerProperty(PropertyReader& reader);
    bool ReadBounceProperty(PropertyReader& reader);
    bool IsNearCamera();

    static void HoldStillCallback(void* object, float dt);
    static void PhysicsStepCallback(void* object, float dt);
    static void TimersCallback(void* object, float dt);
    static void HitShieldCallback(void* object, float dt);
    static void DamageCountdownCallback(void* object, float dt);
    static void PlatformCallback(void* object, float dt);
    static void PlatformHeightCallback(void* object, float dt);
    static void BounceCountdownCallback(void* object, float dt);
    static void ModeCallback(void* object, float dt);
    static void TimelineCallback(void* object, float dt);
    static void AnimationCallback(void* object, float dt);
    static void ControllerCallback(void* object, float dt);
    static void TimedControllersCallback(void* object, float dt);
};

// Per-update scratch shared by the actor's update and the movement code.
struct ActorUpdateScratch {
    bool insideUpdate;
    Vec3 savedPosition;
    Vec3 pushDirection;
    float pushLength;
    Vec3 gravityVelocity;
};
ActorUpdateScratch& GetActorUpdateScratch();
