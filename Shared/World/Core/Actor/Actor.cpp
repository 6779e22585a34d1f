/*
 * Carries an actor through its life: construction, one-time preparation, the per-frame update,
 * switches, timers and counters, and teardown, with default answers for the virtual operations.
 * Initialise prepares the actor and registers its callbacks, Setup measures its collision radius,
 * and Tick then decides each frame between a full Update and the countdown of an inactive actor.
 * Optional state sits in records made on first use, so a null record means the feature is unused
 * and has to be tested for. Events go out through FireCause, which offers them to the actor's own
 * links and then to those of its type.
 */
#include "Shared/World/Core/Actor/Actor.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/ActorCounter.h"
#include "Shared/World/Core/Components/AxisSpin.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Causes/CauseRetriggerList.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo Actor::s_classInfo = {nullptr};

namespace {

int32_t g_liveActors = 0;
int32_t g_peakActors = 0;
// Raised once per Update over all actors, children included, and wraps round at the 32-bit limit.
uint32_t g_updateCounter = 0;
// One scratch for all actors: a child's Update, run from within its parent's, writes over what the
// parent left here.
ActorUpdateScratch g_scratch = {false, {0, 0, 0}, {0, 0, 0}, 0.0f, {0, 0, 0}};

const Vec3 kZero{0.0f, 0.0f, 0.0f};

// Freeing reads the allocator's header just before a block (up to
// `header` bytes) and writes its first words. The header lies outside the
// block: its address is worked out as an integer.
void PrefetchBlock(const void* block, size_t header)
{
    uintptr_t p = reinterpret_cast<uintptr_t>(block);
    // The 1 asks for the line ready for writing, since the free stores into it. A prefetch is only
    // a hint and does not fault on a bad address.
    __builtin_prefetch(reinterpret_cast<const void*>(p - header), 1);
    __builtin_prefetch(reinterpret_cast<const void*>(p - 16), 1);
    __builtin_prefetch(block, 1);
}

// Callback slots are copied before they run, so that a callback may add
// or remove callbacks of its actor.
constexpr size_t kCallbackSnapshot = 16;

} // namespace

ActorUpdateScratch& GetActorUpdateScratch()
{
    return g_scratch;
}

int32_t Actor::GetLiveCount()
{
    return g_liveActors;
}

int32_t Actor::GetPeakCount()
{
    return g_peakActors;
}

uint32_t Actor::GetUpdateCounter()
{
    return g_updateCounter;
}

// ---- Construction and destruction ----

Actor::Actor() : Actor(nullptr, nullptr, nullptr) {}

Actor::Actor(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : name(newName), typeKey(newTypeKey), meshFile(newMeshFile)
{
    // Without a game the radius is 0, which IsAwake takes as no distance limit.
    wake.radius = g_game ? g_game->GetDefaultWakeRadius() : 0.0f;
    wake.flags = 0;
    wake.a_au = 0.0f;
    // The members start from their initialisers; the matrices have none.
    worldMatrix.SetIdentity();
    inverseWorldMatrix.SetIdentity();
    // The peak is raised in the same step as the count and is never lowered.
    if (++g_liveActors > g_peakActors)
        g_peakActors = g_liveActors;
}

void Actor::FetchOwnedBlocks() const
{
    if (const ActorUpdateCallback* callbacks = updateCallbacks.begin())
        PrefetchBlock(callbacks, 16);
    if (health)
        PrefetchBlock(health, EngineHeap::HeaderSize);
    PrefetchBlock(name.CStr(), 32);
    PrefetchBlock(typeKey.CStr(), 32);
}

// Ties to other actors are undone first, then the children go, then the actor's own records.
// Pointers are cleared as their records go, so that a later step which looks at one finds null
// rather than freed memory.
Actor::~Actor()
{
    // The blocks released last are fetched while the rest is torn down.
    FetchOwnedBlocks();
    if (type) {
        type->ReleaseInstance();
        type = nullptr;
    }
    SetRideTarget(nullptr);
    if (relations) {
        while (Actor* rider = relations->firstRider) {
            rider->SetRideTarget(nullptr);
            // Leaving the ride target should take the rider off the front of this list. If it is
            // still there, the head is moved on by hand, or the loop would not end.
            if (relations->firstRider == rider)
                relations->firstRider = rider->relations ? rider->relations->nextRider : nullptr;
        }
    }
    // Named with its class, so the base version runs; the derived part of the object is already
    // gone here.
    Actor::RemoveFromGrid();
    delete visual;
    visual = nullptr;
    while (Actor* child = firstChild) {
        // DetachChild moves firstChild on, which is what ends the loop. Deleting the child deletes
        // its own children in turn.
        DetachChild(child);
        delete child;
    }
    // Only the owned object goes here; the extras record itself stays for the steps in between and
    // is freed further down.
    if (extras)
        extras->DeleteOwnedObject();
    WorldDelete(controller);
    controller = nullptr;
    WorldDelete(physics);
    physics = nullptr;
    if (eventTimers) {
        eventTimers->Clear();
        delete eventTimers;
        eventTimers = nullptr;
    }
    delete retriggerList;
    retriggerList = nullptr;
    --g_liveActors;
    attachedEffects.Clear();
    updateCallbacks.Erase(0, updateCallbacks.Count());
    DestroyActorRecord(timeline);
    timeline = nullptr;
    DestroyActorRecord(actorLinks);
    actorLinks = nullptr;
    WorldDelete(extras);
    extras = nullptr;
    WorldDelete(relations);
    relations = nullptr;
    WorldDelete(timers);
    timers = nullptr;
    // A record not made in the room was given from outside.
    if (health != reinterpret_cast<HealthInfo*>(healthRoom))
        WorldDelete(health);
    health = nullptr;
    delete sounds;
    sounds = nullptr;
    WorldDelete(moveSpeeds);
    moveSpeeds = nullptr;
    WorldDelete(renderState);
    renderState = nullptr;
    delete links;
    links = nullptr;
    WorldDelete(modeState);
    modeState = nullptr;
    DestroyActorRecord(spinInertia);
    spinInertia = nullptr;
    groundLink.LinkTo(nullptr);
    WorldDelete(fluid);
    fluid = nullptr;
    delete collisionShapes;
    collisionShapes = nullptr;
    name.FreeBuffer();
    typeKey.FreeBuffer();
    meshFile.FreeBuffer();
}

// ---- Records made on first use ----

PhysicsBody* Actor::GetPhysicsBody()
{
    // Kept until the destructor once made. Callers test the result: if the allocation gave null,
    // the next call tries again. The other getters of this group follow the same pattern.
    if (!physics)
        physics = WorldNew<PhysicsBody>();
    return physics;
}

FluidState* Actor::GetFluidState()
{
    if (!fluid)
        fluid = WorldNew<FluidState>();
    return fluid;
}

ActorRenderState* Actor::GetRenderState()
{
    if (!renderState)
        renderState = WorldNew<ActorRenderState>();
    return renderState;
}

ActorTimers* Actor::GetTimers()
{
    if (!timers) {
        timers = WorldNew<ActorTimers>();
        // The countdown callback comes with the record, so an actor without timers has none.
        // Priority -10 runs it before HoldStillCallback at -9, so a hold that ends in this update
        // no longer clears the motion request.
        if (timers)
            AddUpdateCallback(-10, &Actor::TimersCallback, 0);
    }
    return timers;
}

ActorRelations* Actor::GetRelations()
{
    if (!relations)
        relations = WorldNew<ActorRelations>();
    return relations;
}

ActorExtras* Actor::GetExtras()
{
    if (!extras)
        extras = WorldNew<ActorExtras>();
    return extras;
}

LinkList* Actor::GetLinkList()
{
    // The nothrow form gives null on failure, in line with the other records.
    if (!links)
        links = new (std::nothrow) LinkList;
    return links;
}

// With the flag set, the type's name replaces the actor's own key. Without a type the own key is
// used even if the flag is set.
const char* Actor::GetTypeKey() const
{
    if ((behaviourFlags & kBehaviourTypeKeyIsTypeName) && type)
        return type->GetName().CStr();
    return typeKey.CStr();
}

// Chooses as GetTypeKey does, under a flag of its own.
const char* Actor::GetMeshFile() const
{
    if ((behaviourFlags & kBehaviourMeshIsTypeMesh) && type)
        return type->GetMeshFile().CStr();
    return meshFile.CStr();
}

bool Actor::IsHeld() const
{
    // A negative time counts as held too. UpdateTimers counts down only positive times, so such a
    // hold lasts until Release or a new Hold.
    return timers && timers->holdTime != 0.0f;
}

bool Actor::HasEventTimers() const
{
    return eventTimers && !eventTimers->IsEmpty();
}

// Tick spells out this same condition, and Initialise applies it to the zone owner, so a change
// here has to be made there as well.
bool Actor::IsUpdateActive() const
{
    return tickable && (alive || (eventTimers && (behaviourFlags & kBehaviourTimersWhileInactive)));
}

// ---- Update callbacks ----

ActorUpdateFunction Actor::AddUpdateCallback(int32_t priority, ActorUpdateFunction function, int32_t offset)
{
    size_t count = updateCallbacks.Count();
    // A callback is known by function and offset together. Adding it again changes nothing, even
    // with another priority.
    for (size_t i = 0; i < count; ++i)
        if (updateCallbacks[i].function == function && updateCallbacks[i].offset == offset)
            return function;
    size_t at = 0;
    // The strict comparison puts a new callback before those of equal priority. With -10, -9, -7
    // in the list, another -9 goes to index 1 and runs before the older -9.
    while (at < count && updateCallbacks[at].priority < priority)
        ++at;
    ActorUpdateCallback callback{priority, function, offset};
    updateCallbacks.InsertCopies(at, 1, callback);
    return function;
}

void Actor::RemoveUpdateCallback(ActorUpdateFunction function, int32_t offset)
{
    // Stops at the first match, which is enough because AddUpdateCallback lets no pair in twice.
    for (size_t i = 0; i < updateCallbacks.Count(); ++i) {
        if (updateCallbacks[i].function == function && updateCallbacks[i].offset == offset) {
            updateCallbacks.Erase(i, 1);
            return;
        }
    }
}

// Chooses by the records that exist at this moment; a health or extras record made later gets no
// callback from here.
void Actor::RegisterStandardCallbacks()
{
    static constexpr ActorUpdateCallback kHoldStill{-9, &Actor::HoldStillCallback, 0};
    static constexpr ActorUpdateCallback kPhysicsStep{-7, &Actor::PhysicsStepCallback, 0};
    static constexpr ActorUpdateCallback kHitShield{-10, &Actor::HitShieldCallback, 0};
    static constexpr ActorUpdateCallback kPlatform{-10, &Actor::PlatformCallback, 0};
    static constexpr ActorUpdateCallback kPlatformHeight{-8, &Actor::PlatformHeightCallback, 0};
    static constexpr ActorUpdateCallback kBounce{-10, &Actor::BounceCountdownCallback, 0};
    static constexpr ActorUpdateCallback kDamage{-10, &Actor::DamageCountdownCallback, 0};
    // Room for the full set: two that are always added and up to five that depend on records.
    const ActorUpdateCallback* added[7];
    size_t count = 0;
    added[count++] = &kHoldStill;
    added[count++] = &kPhysicsStep;
    if (health)
        added[count++] = &kHitShield;
    if (extras && extras->platform) {
        added[count++] = &kPlatform;
        if (extras->platform->HasSag())
            added[count++] = &kPlatformHeight;
    }
    if (extras && extras->bounce)
        added[count++] = &kBounce;
    if (extras && extras->damage)
        added[count++] = &kDamage;
    // Into an empty list (as usual) in one step, ordered as one add after
    // another leaves them: by priority, each before those it ties with. More
    // than the first storage holds are added one by one, so that the list
    // grows as it always has.
    if (updateCallbacks.Count() == 0 && count <= VectorMinCapacity<ActorUpdateCallback>::Value) {
        // An insertion sort that gives the same order as AddUpdateCallback. With health and
        // damage, hold (-9) and physics (-7) come first, then the shield (-10) goes in front, then
        // damage (-10) before the shield: damage, shield, hold, physics.
        const ActorUpdateCallback* ordered[7];
        for (size_t i = 0; i < count; ++i) {
            size_t at = 0;
            while (at < i && ordered[at]->priority < added[i]->priority)
                ++at;
            for (size_t j = i; j > at; --j)
                ordered[j] = ordered[j - 1];
            ordered[at] = added[i];
        }
        updateCallbacks.Reserve(count);
        for (size_t i = 0; i < count; ++i)
            updateCallbacks.PushBack(*ordered[i]);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        AddUpdateCallback(added[i]->priority, added[i]->function, added[i]->offset);
}

// Update passes the actor's address plus the slot's offset. These callbacks register offset 0, so
// the pointer is the actor itself and the cast holds; another offset would break it.
void Actor::HoldStillCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->HoldStill(dt);
}

void Actor::HoldStill(float)
{
    // Runs at -9, before PhysicsStepCallback at -7, so the physics step finds no velocity or force
    // left to act on. An actor with a link list owner is stopped just like a held one.
    if (!IsHeld() && !GetLinkListOwner())
        return;
    if (physics)
        physics->velocity = physics->force = kZero;
    motionRequest = kZero;
}

void Actor::TimersCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->UpdateTimers(dt);
}

void Actor::HitShieldCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->UpdateHitShield(dt);
}

void Actor::DamageCountdownCallback(void* object, float dt)
{
    static_cast<Actor*>(object)->UpdateDamageCooldown(dt);
}

// ---- Initialise and Setup ----

void Actor::Initialise()
{
    // A second call leaves this actor alone and only reaches children that have not been
    // initialised yet.
    if (behaviourFlags & kBehaviourInitialised) {
        for (Actor* child = firstChild; child; child = child->siblingNext)
            if (!(child->behaviourFlags & kBehaviourInitialised))
                child->Initialise();
        return;
    }
    if (category & kCategoryRideable)
        stateFlags |= kStateRideable;

    // The category is replaced here after the test above has read it, so the rideable state has to
    // be set directly.
    if (type && !type->GetSplitRegion().IsEmpty()) {
        stateFlags |= kStateRideable;
        if (PhysicsBody* body = GetPhysicsBody())
            body->SetMass(1e30f);
        category = 3;
        collideMask |= 1;
        behaviourFlags |= kBehaviourNoFade;
    }

    BindModeAnimations();

    if (!deletePending) {
        const char* mesh = GetMeshFile();
        // The test of IsUpdateActive made on the zone owner. A split-region actor loads its mesh
        // here only if its zone passes; one without a zone does not load it.
        bool zoneTicked = zoneOwner && zoneOwner->tickable &&
                          (zoneOwner->alive ||
                           (zoneOwner->eventTimers && (zoneOwner->behaviourFlags & kBehaviourTimersWhileInactive)));
        if (mesh[0] && (!(behaviourFlags & kBehaviourSplitRegion) || zoneTicked))
            LoadMesh(mesh, (stateFlags & kStateWaitForMesh) != 0);
    }

    // Density alone counts only for an actor that is not itself a volume; a positive fluid volume
    // counts for either kind.
    if (!(behaviourFlags & kBehaviourNoVolumes) && fluid &&
        ((fluid->density > 0.0f && !(category & kCategoryVolume)) || fluid->volume > 0.0f))
        stateFlags |= kStateTrackVolumes;

    // Reset goes back to this position, so it is taken before the path and platform steps below.
    startPosition = position;
    previousPosition = position;

    // Multiplies into the actor's own scale: 2 with a type scale of 1.5 gives 3. A second pass
    // would multiply again, which the initialised flag prevents.
    if (type) {
        const Vec3& typeScale = type->GetScale();
        SetScaleVector(Vec3{scale.x * typeScale.x, scale.y * typeScale.y, scale.z * typeScale.z});
    }

    // The placed angles move into relativeRotation and the own rotation becomes zero.
    // startRotation is read after this, so Reset returns to the zero rotation and not to the
    // placed angles.
    if (relRot) {
        relativeRotation = orientation.GetEulerAngles();
        transformDirty |= kDirtyRelativeRotation;
        SetRotationEuler(kZero);
    }
    GetRotationEuler(startRotation);

    if (extras && extras->pathId != 0)
        FollowPathById(extras->pathId);

    if (behaviourFlags & kBehaviourStartOn) {
        TurnOn();
    } else {
        // TurnOff locks the counters and fires TurnedOff only for an actor that is on, so it is
        // switched on silently first.
        on = 1;
        TurnOff();
    }

    // A hold time set before this point is taken out and given to Hold again. Left in place it
    // would make Hold see an actor already held, and the Held cause would not fire.
    if (timers && timers->holdTime != 0.0f) {
        float hold = timers->holdTime;
        timers->holdTime = 0.0f;
        Hold(hold);
    }

    InitialisePlatform();
    DropUnusedPathFollower();

    if (category & kCategoryWorld2) {
        PhysicsBody* body = GetPhysicsBody();
        if (body && level) {
            body->elasticity = level->worldSettings.surfaceElasticity;
            body->friction = level->worldSettings.surfaceFriction;
        }
    }

    // Gives ground movement to an actor that has none yet. The one value smStep serves as both the
    // step up and the step down.
    if (!(extras && extras->groundMovement) && moveSpeeds && (moveSpeeds->smType & 1) && moveSpeeds->smStep > 0.0f) {
        EnableContactRecording(true);
        SetGroundMovement(1);
        if (extras && extras->groundMovement) {
            extras->groundMovement->stepUp = moveSpeeds->smStep;
            extras->groundMovement->stepDown = moveSpeeds->smStep;
            extras->groundMovement->stepLength = moveSpeeds->smWall;
        }
        behaviourFlags |= kBehaviourGroundMovement;
    }

    RefreshSpatialHandle();

    if (extras && extras->shadow && extras->shadow->a_shl > 0.0f)
        behaviourFlags |= kBehaviourBlobShadow;

    DropUnusedSpinInertia();
    // A render state that equals the defaults is dropped, and GetRenderState makes a new one when
    // it is needed. Without a game the fade distances are compared with 0.
    if (renderState && g_game &&
        renderState->IsDefault(g_game->GetDefaultFadeNearDistance(), g_game->GetDefaultFadeFarDistance())) {
        WorldDelete(renderState);
        renderState = nullptr;
    } else if (renderState && !g_game && renderState->IsDefault(0.0f, 0.0f)) {
        WorldDelete(renderState);
        renderState = nullptr;
    }

    // Comes after the steps that can make or drop records, because the choice of callbacks depends
    // on them.
    RegisterStandardCallbacks();

    // Set before the children are visited, so a call that comes back to this actor takes the short
    // path at the top.
    behaviourFlags |= kBehaviourInitialised;
    for (Actor* child = firstChild; child; child = child->siblingNext)
        if (!(child->behaviourFlags & kBehaviourInitialised))
            child->Initialise();
}

void Actor::Setup()
{
    if (behaviourFlags & kBehaviourSetUp)
        return;
    // Set first, so that a link run by the Setup cause can call Setup again without repeating the
    // work.
    behaviourFlags |= kBehaviourSetUp;
    RefreshSpatialHandle();
    if (collisionShapes) {
        collisionShapes->RecomputeBoundingRadius();
        // Only the x scale enters: a shape radius of 2 at scale.x 3 gives 6.
        boundingRadius = collisionShapes->m_boundingRadius * scale.x;
    } else {
        boundingRadius = 0.0f;
    }
    // Refreshed again because boundingRadius has just changed.
    RefreshSpatialHandle();
    // The parent's cause fires before its children are set up.
    FireCause(CauseId::Setup, nullptr, nullptr);
    for (Actor* child = firstChild; child; child = child->siblingNext)
        if (!(child->behaviourFlags & kBehaviourSetUp))
            child->Setup();
}

// ---- The frame ----

void Actor::Tick(float dt)
{
    uint8_t wasUpdated = updated;
    // Such an actor skips everything, including the inactive countdown and the script timers.
    if (stateFlags & kStateNotTicked) {
        updated = 0;
    } else if (tickable && (alive || (eventTimers && (behaviourFlags & kBehaviourTimersWhileInactive))) &&
               ShouldUpdate()) {
        previousVelocity = physics ? physics->velocity : kZero;
        // Stored into previousPosition only after Update, so code that runs inside Update still
        // reads the position kept from the last updated frame.
        Vec3 before = position;
        Update(dt);
        previousPosition = before;
        updated = 1;
    } else {
        updated = 0;
        ServiceInactiveTime(dt);
        // An actor that is alive but asleep lets its script timers stand still. One that the
        // countdown above has just revived also waits, until its next Tick.
        if ((behaviourFlags & kBehaviourTimersWhileInactive) && !alive) {
            if (eventTimers && !eventTimers->IsEmpty())
                eventTimers->Update(dt, level, this);
            if (retriggerList && !retriggerList->IsEmpty())
                retriggerList->Update(dt);
        }
    }
    // Reports only a change between updated and not updated, not each frame.
    if (updated != wasUpdated)
        OnUpdateStateChanged(updated != 0);
}

void Actor::TickChildren(float dt)
{
    // A child that is not alive is ticked too: its Tick counts down the time
    // it is inactive for, as the level's pass does for the others (a nested
    // actor placed hidden comes back as a top-level one does).
    for (Actor* child = firstChild; child && alive;) {
        // Read before the Tick, which may take the child out of the list. The loop also ends as
        // soon as this actor is no longer alive.
        Actor* next = child->siblingNext;
        if (child->tickable)
            child->Tick(dt);
        child = next;
    }
}

bool Actor::ShouldUpdate()
{
    // Overrides both the wake test and the game's own choice.
    if (stateFlags & kStateAlwaysUpdate)
        return true;
    if (!IsAwake())
        return false;
    // An actor that is awake still needs the game's consent; without a game it is updated.
    return !g_game || g_game->ShouldUpdateActor(level, this) != 0;
}

bool Actor::IsAwake()
{
    // For a drawn actor, wake flag 0x2 waives the distance test. For one not drawn, flag 0x1 keeps
    // it asleep at any distance. In the remaining cases a radius of 0 means no limit, and another
    // radius needs a camera within it.
    if (drawn) {
        if (wake.radius == 0.0f || (wake.flags & 0x2))
            return true;
        return IsNearCamera();
    }
    if (wake.flags & 0x1)
        return false;
    return wake.radius == 0.0f || IsNearCamera();
}

bool Actor::IsNearCamera()
{
    if (!level)
        return false;
    // Squares are compared, which saves a root per camera. With radius 10, a camera offset by (6,
    // 8, 0) gives 100 against 100 and still counts as near. Cameras that are not alive are passed
    // over.
    float limit = wake.radius * wake.radius;
    for (size_t i = 0; i < level->cameras.Count(); ++i) {
        Actor* camera = level->cameras[i];
        if (camera->alive && DistanceSquaredTo(camera->position) <= limit)
            return true;
    }
    return false;
}

// The order of the steps carries the result: callbacks and a pending push shape the motion, Move
// carries it out, then come the turns, the ride target, the children and the script timers. Moving
// a step changes which frame its effect shows in.
void Actor::Update(float dt)
{
    timeAlive += dt;
    ++g_updateCounter;
    contactFlagsPrevious = contactFlags;
    // Only bits 0x10 and 0x20 last into the new update: 0x35 is kept whole in contactFlagsPrevious
    // and leaves 0x30 here.
    contactFlags &= 0x30;
    impulseLastFrame = impulseThisFrame;
    impulseThisFrame = 0;
    resetThisFrame = 0;
    g_scratch.gravityVelocity = kZero;
    g_scratch.savedPosition = position;
    // Read before the callbacks run. A push first flagged by one of them keeps its flag and waits
    // for the next update.
    bool pushPending = (behaviourFlags & kBehaviourPushPending) != 0;
    g_scratch.insideUpdate = true;

    // 2. The update callbacks by priority.
    size_t count = updateCallbacks.Count();
    if (count <= kCallbackSnapshot) {
        // Only what a call needs: a copy of whole slots became a block
        // copy whose start-up cost more than the two calls it served.
        struct Call {
            ActorUpdateFunction function;
            int32_t offset;
        } snapshot[kCallbackSnapshot];
        for (size_t i = 0; i < count; ++i)
            snapshot[i] = Call{updateCallbacks[i].function, updateCallbacks[i].offset};
        // Works from the copy: a callback added during this loop first runs in the next update,
        // and one removed during it still runs in this one.
        for (size_t i = 0; i < count; ++i)
            snapshot[i].function(reinterpret_cast<char*>(this) + snapshot[i].offset, dt);
    } else {
        for (size_t i = 0; i < updateCallbacks.Count(); ++i) {
            // Beyond 16 slots the live list is walked and its count read again each time. The slot
            // is copied first, because the call may change the list and move its storage.
            ActorUpdateCallback callback = updateCallbacks[i];
            callback.function(reinterpret_cast<char*>(this) + callback.offset, dt);
        }
    }

    // 3, 4. Out of the ride target's rider chain; the contact of the last
    // update forgotten.
    LeaveRiderChain();
    ForgetGroundContact();

    // 5. A pending ground push.
    bool pushApplied = false;
    if (pushPending) {
        behaviourFlags &= ~kBehaviourPushPending;
        float lengthSquared = push.LengthSquared();
        // A push no longer than about 0.03 is dropped, which also keeps the division below away
        // from zero.
        if (lengthSquared > 0.001f) {
            float length = Sqrt(lengthSquared);
            Vec3 direction = push * (1.0f / length);
            if (length > 1.0f)
                length = 1.0f;
            // Motion against the push is removed before the push is added. A request of (-2, 0, 3)
            // with a push of (4, 0, 0) has the length cut to 1 and along at -2; the request
            // becomes (0, 0, 3) and then (1, 0, 3).
            float along = Dot(motionRequest, direction);
            if (along < 0.0f)
                motionRequest -= direction * along;
            motionRequest += direction * length;
            g_scratch.pushDirection = direction;
            g_scratch.pushLength = length;
            pushApplied = true;
        }
        // Cleared even when the push was too short to apply, so nothing is left to add to the next
        // one.
        push = kZero;
    }

    // 6. Path following.
    if (extras && extras->pathFollower) {
        if (extras->path)
            UpdatePathFollowing(dt);
        else
            SetPathFollower(nullptr);
    }

    // 7. The move; its candidates serve the volumes of step 19 as well.
    SweepQueryLease lease(level);
    // Belongs to the lease, which lasts until Update returns; children ticked meanwhile take
    // leases of their own.
    SweepQuery& query = lease.Query();
    Move(&query);

    // Read once after the move, so a hold begun during the move already stops the turning of this
    // update.
    bool mayTurn = !IsHeld() && (stateFlags & kStateMayRotate);

    // 8. The spin component.
    bool spun = mayTurn && UpdateAngularSpin(dt);

    // 9.
    rotationBeforeUpdate = orientation.quaternionValid ? kZero : orientation.euler;

    // 10. Rotation rates: seconds per turn about the own axes.
    if (mayTurn && extras && extras->spinPeriods) {
        const Vec3& periods = *extras->spinPeriods;
        // With dt 0.1 and a period of 2 the angle is a twentieth of a turn, about 0.314 radians. A
        // period of 0 means no turn about that axis and is kept out of the division.
        Vec3 angles{periods.x != 0.0f ? dt / periods.x * kTwoPi : 0.0f,
                    periods.y != 0.0f ? dt / periods.y * kTwoPi : 0.0f,
                    periods.z != 0.0f ? dt / periods.z * kTwoPi : 0.0f};
        if (angles.x != 0.0f || angles.y != 0.0f || angles.z != 0.0f) {
            // When the spin component has reported a turn, this rotation runs with the collision
            // bit off. The saved bit is put back afterwards, so an actor that did not collide
            // before does not start to, and the spatial handle is refreshed with the flag
            // restored.
            uint32_t collides = stateFlags & kStateCollides;
            if (spun)
                stateFlags &= ~kStateCollides;
            RotateWithCollision(angles);
            if (spun) {
                stateFlags |= collides;
                RefreshSpatialHandle();
            }
        }
    }

    // 11. Platform tilt; 12. spin inertia.
    UpdatePlatformTilt();
    if (mayTurn)
        UpdateSpinInertia(dt);

    // 13. Spin about an axis.
    if (mayTurn && extras && extras->axisSpin && extras->axisSpin->speed != 0.0f) {
        Quaternion turn = Quaternion::FromAxisAngle(extras->axisSpin->axis, extras->axisSpin->speed * dt);
        Quaternion q = orientation.GetQuaternion();
        QuatMultiply(q, q, turn);
        // Repeated multiplication lets rounding change the length of the quaternion, so it is
        // normalised before it is stored.
        QuatNormalize(q);
        SetRotationQuat(q);
    }

    // 14. The ride target.
    Actor* previousTarget = relations && relations->previousRideLink.IsLinked()
                                ? static_cast<Actor*>(relations->previousRideLink.Owner())
                                : nullptr;
    // A null answer, which the base version gives, leaves the present target as it is instead of
    // clearing it.
    if (Actor* target = QueryRideTarget())
        SetRideTarget(target);
    Actor* currentTarget = relations ? relations->GetRideTarget() : nullptr;
    // Compared with the target remembered in previousRideLink, so being set to the same actor
    // again reports no change.
    if (currentTarget != previousTarget)
        OnPlatformChanged(previousTarget, currentTarget);

    // 15. Children.
    if (firstChild) {
        // The flag is shared and a child's Update leaves it false, so it is lowered for the
        // children and raised again for the remaining steps.
        g_scratch.insideUpdate = false;
        TickChildren(dt);
        g_scratch.insideUpdate = true;
    }

    // 16. Script timers.
    if (eventTimers && !eventTimers->IsEmpty())
        eventTimers->Update(dt, level, this);
    if (retriggerList && !retriggerList->IsEmpty())
        retriggerList->Update(dt);

    // 17, 18. Actor links; the contact recorder.
    UpdateActorLinks();
    CountUpdateWithoutGround();

    // 19, 20.
    if (stateFlags & kStateTrackVolumes)
        UpdateVolumes(&query);
    if (pushApplied)
        CheckLanding();

    // 21. Sounds.
    if (sounds)
        sounds->UpdateForActor(this);

    g_scratch.insideUpdate = false;
}

void Actor::Reset()
{
    if (retriggerList)
        retriggerList->Clear();
    MarkPathFollowerForAttach();

    // The start position is used only when ResetToPlatformStart did not place the actor itself.
    if (!ResetToPlatformStart())
        SetPosition(startPosition);
    SetRotationEuler(startRotation);
    ResetChannelLinks();

    if (!alive) {
        alive = 1;
        SetEffectsPaused(false);
    }
    // Ends any countdown, and also the -1 that stands for inactive without an end.
    if (timers)
        timers->inactiveTime = 0.0f;
    // Values and locks are both cleared, and no Counter cause is fired for it.
    if (extras && extras->counters)
        for (ActorCounter& counter : *extras->counters)
            counter = ActorCounter{0, 0};

    StopSpinInertia();
    if (physics)
        physics->velocity = physics->force = kZero;
    motionRequest = kZero;

    // Stays set until the next Update begins and clears it.
    resetThisFrame = 1;
    // Fired last, so that the links it runs find the actor fully reset.
    FireCause(CauseId::WasReset, nullptr, nullptr);
}

void Actor::Destroy()
{
    StopAttachedEffects();
    // Effects are stopped on each call, but the deletion is scheduled only once. The object is not
    // freed here: the level does that later, and without a level the actor is only marked.
    if (deletePending)
        return;
    alive = 0;
    deletePending = 1;
    if (level)
        level->ScheduleDelete(this);
}

// ---- Causes ----

void Actor::FireCause(int32_t id, Actor* other, const void* argument)
{
    int16_t shortId = int16_t(id);
    // The own links go first. The timer and retrigger lists are passed by the address of their
    // pointers, so that the walk can make a list this actor does not have yet.
    if (links && links->ShouldWalk(shortId))
        links->FireCause(shortId, level, other, this, argument, &eventTimers, &retriggerList);
    LinkList* typeLinks = type ? type->GetLinks() : nullptr;
    // The links belong to the type, but the timers they start go to this actor's own lists.
    if (typeLinks && typeLinks->ShouldWalk(shortId))
        typeLinks->FireCause(shortId, level, other, this, argument, &eventTimers, &retriggerList);
}

// ---- Switches, timers and counters ----

void Actor::TurnOn()
{
    // Index 0 stands for all counters. They are unlocked before TurnedOn fires, so that its links
    // can already change them; an actor that is already on has them unlocked too.
    UnlockCounter(0);
    ResumePathFollower();
    if (!on) {
        on = 1;
        FireCause(CauseId::TurnedOn, nullptr, nullptr);
    }
}

void Actor::TurnOff()
{
    if (on) {
        on = 0;
        // Locked before the cause fires, so links that answer TurnedOff can no longer change the
        // counters without unlocking them.
        LockCounter(0);
        FireCause(CauseId::TurnedOff, nullptr, nullptr);
    }
    // The path follower is paused even if the actor was already off.
    PausePathFollower();
}

void Actor::Hold(float seconds)
{
    if (seconds == 0.0f) {
        Release();
        return;
    }
    // Read before the time is written: a call during a hold restarts the time without firing Held
    // again. With 1 second left, Hold(2) leaves 2, not 3.
    bool wasHeld = IsHeld();
    ActorTimers* record = GetTimers();
    if (!record)
        return;
    record->holdTime = seconds;
    RecordPlatformHold();
    if (!wasHeld)
        FireCause(CauseId::Held, nullptr, nullptr);
}

void Actor::Release()
{
    if (!IsHeld())
        return;
    // IsHeld has shown that timers exists. The time is cleared before Released fires, so its links
    // see an actor that is free and may hold it again.
    timers->holdTime = 0.0f;
    if (physics)
        physics->velocity = physics->force = kZero;
    // The turn stops; torques gathered this frame still act.
    if (spinInertia)
        spinInertia->angularVelocity = kZero;
    FireCause(CauseId::Released, nullptr, nullptr);
}

// A positive time makes the actor inactive for that long, a negative one until something revives
// it, and 0 revives it at once.
void Actor::SetInactiveFor(float seconds, bool keepScriptTimers)
{
    if (seconds != 0.0f) {
        if (alive) {
            alive = 0;
            SetEffectsPaused(true);
            behaviourFlags &= ~kBehaviourTimersWhileInactive;
        }
        // -1 marks inactivity without a countdown, and a positive time replaces it just below.
        // SetInactiveFor(3, true) with ticks of 1 second revives the actor on the third tick. A
        // negative time needs no record, so none is made for it.
        if (timers)
            timers->inactiveTime = -1.0f;
        if (seconds > 0.0f) {
            if (ActorTimers* record = GetTimers())
                record->inactiveTime = seconds;
        }
        if (keepScriptTimers)
            behaviourFlags |= kBehaviourTimersWhileInactive;
        return;
    }
    if (!alive) {
        alive = 1;
        SetEffectsPaused(false);
    }
    if (timers)
        timers->inactiveTime = 0.0f;
    behaviourFlags &= ~kBehaviourTimersWhileInactive;
}

void Actor::ServiceInactiveTime(float dt)
{
    // Leaves both 0 (no countdown) and -1 (inactive without an end) as they are.
    if (!timers || timers->inactiveTime <= 0.0f)
        return;
    timers->inactiveTime -= dt;
    if (timers->inactiveTime <= 0.0f) {
        timers->inactiveTime = 0.0f;
        if (!alive) {
            alive = 1;
            SetEffectsPaused(false);
        }
    }
}

void Actor::SetAlive(bool value)
{
    bool was = alive != 0;
    alive = value ? 1 : 0;
    if (value && !was) {
        SetEffectsPaused(false);
    } else if (!value && was) {
        SetEffectsPaused(true);
        behaviourFlags &= ~kBehaviourTimersWhileInactive;
    }
    // Written even when the state does not change, so SetAlive(false) during a countdown turns it
    // into inactivity without an end.
    if (timers)
        timers->inactiveTime = value ? 0.0f : -1.0f;
}

void Actor::SetTimer(float seconds)
{
    // A time of 0 or less stops the timer without firing TimerExpired, since UpdateTimers acts
    // only on positive ones.
    if (ActorTimers* record = GetTimers())
        record->timer = seconds;
}

void Actor::UpdateTimers(float dt)
{
    if (!timers)
        return;
    if (timers->timer > 0.0f) {
        timers->timer -= dt;
        if (timers->timer <= 0.0f) {
            // Set to 0 before the cause fires, so that a link may start the timer again with
            // SetTimer and have that value kept.
            timers->timer = 0.0f;
            FireCause(CauseId::TimerExpired, nullptr, nullptr);
            OnTimerExpired();
        }
    }
    // The record and the count are read again each time round, because OnSubTimerExpired may
    // change them. The reference to the slot is not used after that call.
    for (size_t i = 0; timers && i < timers->subTimers.Count(); ++i) {
        float& subTimer = timers->subTimers[i];
        if (subTimer > 0.0f) {
            subTimer -= dt;
            if (subTimer <= 0.0f) {
                subTimer = 0.0f;
                // Sub timers are numbered from 1, so slot 0 reports 1.
                OnSubTimerExpired(int32_t(i + 1));
            }
        }
    }
    if (timers && timers->holdTime > 0.0f) {
        timers->holdTime -= dt;
        if (timers->holdTime <= 0.0f) {
            // Release does nothing unless the actor is held. A hold of 0.5 after a step of 0.5
            // lands on exactly 0 and would end without its Released cause, so a small positive
            // time keeps it held until Release clears it.
            timers->holdTime = 0.001f;
            Release();
        }
    }
}

void Actor::SetCounterCount(int32_t n)
{
    if (ActorExtras* record = GetExtras())
        record->SetCounterCount(n);
}

namespace {

ActorCounter* CounterAt(ActorExtras* extras, int32_t index)
{
    // Counters are numbered from 1: of three, 1 to 3 are valid and 3 is element 2. Index 0, which
    // means all of them in LockCounter and UnlockCounter, gives null here.
    if (!extras || !extras->counters || index < 1 || size_t(index) > extras->counters->Count())
        return nullptr;
    return &(*extras->counters)[size_t(index - 1)];
}

} // namespace

void Actor::AddToCounter(int32_t index, int32_t delta)
{
    ActorCounter* counter = CounterAt(extras, index);
    // A locked or missing counter is left alone silently, with no cause fired. SetCounter and
    // ToggleCounter do the same.
    if (!counter || counter->locked)
        return;
    // Saturates instead of overflowing.
    int64_t sum = int64_t(counter->value) + delta;
    sum = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : sum);
    // Takes the old value before it is overwritten. The record lives on the stack, so links may
    // read it only during FireCause.
    CounterCauseArgument record{index, counter->value, int32_t(sum)};
    counter->value = record.newValue;
    FireCause(CauseId::Counter, nullptr, &record);
}

void Actor::SetCounter(int32_t index, int32_t value)
{
    ActorCounter* counter = CounterAt(extras, index);
    if (!counter || counter->locked)
        return;
    CounterCauseArgument record{index, counter->value, value};
    counter->value = value;
    // Fires even when the new value equals the old one. The counter is not touched after this, as
    // a link may have resized the list.
    FireCause(CauseId::Counter, nullptr, &record);
}

void Actor::ToggleCounter(int32_t index)
{
    ActorCounter* counter = CounterAt(extras, index);
    if (!counter || counter->locked)
        return;
    // A value other than 0 becomes 0, and 0 becomes 1: 7 goes to 0, then to 1.
    CounterCauseArgument record{index, counter->value, counter->value ? 0 : 1};
    counter->value = record.newValue;
    FireCause(CauseId::Counter, nullptr, &record);
}

void Actor::LockCounter(int32_t index)
{
    if (!extras || !extras->counters)
        return;
    // 0 locks the whole list; an index outside the list is ignored.
    if (index == 0) {
        for (ActorCounter& counter : *extras->counters)
            counter.locked = 1;
    } else if (ActorCounter* counter = CounterAt(extras, index)) {
        counter->locked = 1;
    }
}

void Actor::UnlockCounter(int32_t index)
{
    if (!extras || !extras->counters)
        return;
    if (index == 0) {
        for (ActorCounter& counter : *extras->counters)
            counter.locked = 0;
    } else if (ActorCounter* counter = CounterAt(extras, index)) {
        counter->locked = 0;
    }
}

int32_t Actor::SendMessage(Actor* target, int32_t messageId, void* data, int32_t argument)
{
    // A null target gives 0, the same answer as an actor that does not handle the message.
    return target ? target->OnMessage(this, messageId, data, argument) : 0;
}

const char* Actor::GetModeName() const
{
    if (modeState && modeState->row && modeState->row->name)
        return modeState->row->name;
    return "";
}

Actor* Actor::GetFinger() const
{
    return relations ? relations->GetList() : nullptr;
}

Actor* Actor::GetSpawner() const
{
    return relations ? relations->GetSpawned() : nullptr;
}

void Actor::ClearSpawner()
{
    if (relations)
        relations->spawnedLink.Unlink();
}

// ---- Base behaviour of the virtual operations ----

const ClassInfo* Actor::GetClassInfo() const
{
    return &s_classInfo;
}

void Actor::OnResolutionChanged(int32_t, int32_t) {}

void Actor::OnAnimationEnd()
{
    FireCause(CauseId::AnimEnd, nullptr, nullptr);
}

void Actor::OnEventExecuted(uint8_t, Actor*) {}

void Actor::OnUpdateStateChanged(bool) {}

const char* Actor::FilterName(const char* text)
{
    // Text that starts with "<" is refused by giving null; other text, and null itself, come back
    // unchanged.
    return text && text[0] == '<' ? nullptr : text;
}

const char* Actor::FilterName2(const char* text)
{
    return text && text[0] == '<' ? nullptr : text;
}

Actor* Actor::QueryRideTarget()
{
    return nullptr;
}

bool Actor::AllowsNavLink(Actor* navigator, NavLink* link, int32_t flags)
{
    // Passes the decision to the navigator, whose base answer is no, so a link is open only to
    // actors that override CanUseNavLink. A missing navigator is refused.
    return navigator && navigator->CanUseNavLink(link, flags);
}

bool Actor::CanUseNavLink(NavLink*, int32_t)
{
    return false;
}

bool Actor::CanCollideWithActor(Actor*)
{
    return true;
}

void Actor::OnLandedOn(Actor*) {}

void Actor::OnLandedOnBy(Actor*) {}

bool Actor::OnParticleCollision(Particle*, ContactRecord*)
{
    return true;
}

void Actor::OnEnterVolume(Actor*) {}

void Actor::OnExitVolume(Actor*) {}

void Actor::OnExited(Actor* leaving)
{
    // An actor that is not alive stays silent.
    if (alive)
        FireCause(CauseId::Exited, leaving, nullptr);
}

int32_t Actor::OnImpulse(int32_t kind, float)
{
    // Kind 0 leaves no mark. Update moves the mark into impulseLastFrame and clears it at its next
    // start.
    if (kind != 0)
        impulseThisFrame = 1;
    return kind;
}

void Actor::OnParticleSpawned(Particle*, const char*) {}

void Actor::OnHey(Actor*, Actor*, const char*, float) {}

void Actor::OnAddedToLevel() {}

int32_t Actor::OnMessage(Actor*, int32_t, void*, int32_t)
{
    return 0;
}

void Actor::OnTimerExpired() {}

void Actor::OnSubTimerExpired(int32_t) {}

void Actor::OnDied()
{
    // Only announces the death; alive and the pending deletion are left unchanged.
    FireCause(CauseId::Died, nullptr, nullptr);
}

float Actor::GetIntensity()
{
    return 0.0f;
}

void Actor::SetIntensity(float) {}

Vec3 Actor::GetColour()
{
    static const Vec3 kDefaultColour{1.0f, 1.0f, 1.0f};
    return kDefaultColour;
}

void Actor::SetColour(const Vec3&) {}

void Actor::OnTookActor(Actor* item)
{
    FireCause(CauseId::TookActor, item, nullptr);
}

void Actor::OnTaken(Actor* taker)
{
    FireCause(CauseId::Taken, taker, nullptr);
}

void Actor::OnNotTaken(Actor* taker)
{
    FireCause(CauseId::NotTaken, taker, nullptr);
}

const ModeTableRow* Actor::GetModeTable()
{
    return type ? type->GetUserModeTable() : nullptr;
}

const ModeTableChain* Actor::GetModeTableChain()
{
    return nullptr;
}

bool Actor::SetModeByName0(const char* modeName)
{
    return SetModeByName(modeName, false);
}

bool Actor::SetMode0(int32_t modeId)
{
    return SetMode(modeId, false);
}

bool Actor::AllowsSound(int32_t)
{
    return true;
}

void Actor::DetachEffect(Particle* particle)
{
    // The entry built here serves only as the key that Remove looks for.
    attachedEffects.Remove(AttachedEffect{particle});
}

Actor* Actor::GetRootParent()
{
    Actor* root = this;
    // An actor without a parent is its own root, so the result is never null.
    while (root->parent)
        root = root->parent;
    return root;
}

Vec3 Actor::GetPosition()
{
    return position;
}

void Actor::Reserved88(uintptr_t, uintptr_t) {}

void Actor::Reserved89(uintptr_t) {}

char* Actor::AppendDebugText(char* buffer, int32_t)
{
    // Writes nothing, so the position for the next text is where the caller began.
    return buffer;
}
