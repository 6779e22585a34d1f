/*
 * Checks the base actor from its construction defaults to its destruction, with its causes,
 * callbacks, timers, counters, links and motion on the way. Tick decides whether an actor is
 * updated at all, and Update then runs the callbacks and timers, so tests that call Update
 * directly skip that decision. Many tests use a lone actor on the stack; those that need cameras,
 * world settings or the delete list put heap actors into a Level. Small subclasses record calls
 * and mostly pass them on to the base, so the behaviour under test stays whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventTimer.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"

using namespace WorldTest;

namespace {

// Shared by the callbacks below and not cleared by the fixture, so a test empties it before each
// update whose order it reads.
std::vector<std::string> g_calls;

void Record(const std::string& text)
{
    g_calls.push_back(text);
}

void CallbackA(void*, float)
{
    Record("A");
}
void CallbackB(void*, float)
{
    Record("B");
}
void CallbackC(void*, float)
{
    Record("C");
}
void CallbackD(void*, float)
{
    Record("D");
}

// Has to be set before the update that runs OffsetCallback, which measures the object pointer
// against it.
Actor* g_offsetTarget = nullptr;
// A callback added with an offset receives the actor's address plus that many bytes. The record is
// "offset 0.500000" for a step of 0.5 when the pointer is 16 bytes past the target, and "wrong"
// otherwise.
void OffsetCallback(void* object, float dt)
{
    Record(object == reinterpret_cast<char*>(g_offsetTarget) + 16 ? "offset " + std::to_string(dt) : "wrong");
}

// Counts its updates and update-state changes.
class CountingActor : public Actor {
public:
    using Actor::Actor;
    void Update(float dt) override
    {
        // Counted before the base runs, so the number tells how often Tick let an update through.
        ++updates;
        Actor::Update(dt);
    }
    // Keeps the new state from each call, in order; the base is not called.
    void OnUpdateStateChanged(bool now) override { changes.push_back(now); }
    int updates = 0;
    std::vector<bool> changes;
};

// Declared in this order, the services are built before the game and outlive it.
class ActorFixture : public ::testing::Test {
protected:
    ServicesScope services;
    TestGame game;
};

} // namespace

TEST_F(ActorFixture, ConstructionDefaults)
{
    // The count is for all live actors, so the test compares against the number found here instead
    // of assuming zero.
    int32_t before = Actor::GetLiveCount();
    {
        Actor actor("crate", "Object", "meshes\\crate.msh");
        EXPECT_EQ(Actor::GetLiveCount(), before + 1);
        EXPECT_STREQ(actor.GetName(), "crate");
        EXPECT_STREQ(actor.GetTypeKey(), "Object");
        EXPECT_STREQ(actor.GetMeshFile(), "meshes\\crate.msh");
        // The whole flag word is fixed, so a changed default in any bit shows up.
        EXPECT_EQ(actor.stateFlags, 0xFFF2845Fu);
        EXPECT_EQ(actor.behaviourFlags, 0u);
        EXPECT_EQ(actor.alive, 1);
        EXPECT_EQ(actor.tickable, 1);
        EXPECT_EQ(actor.on, 0);
        EXPECT_EQ(actor.transformDirty, 0x0F);
        EXPECT_EQ(actor.transformKind, 8);
        EXPECT_EQ(actor.scale.x, 1.0f);
        EXPECT_EQ(actor.orientation.quaternionValid, 0u);
        EXPECT_EQ(actor.wake.radius, game.GetDefaultWakeRadius());
        EXPECT_EQ(actor.GetClassInfo(), &Actor::s_classInfo);
        EXPECT_EQ(actor.GetClassInfo()->m_parent, nullptr);
        EXPECT_EQ(actor.drawLayer, 0);
        EXPECT_EQ(actor.updateOrder, 0);
        EXPECT_EQ(actor.timeClass, 0);
        EXPECT_EQ(actor.deletePending, 0);
        // The or of the five masks is zero only if each of them is zero.
        EXPECT_EQ(actor.category | actor.a_fl | actor.collideMask | actor.touchMask | actor.ignoreMask, 0u);
        EXPECT_EQ(actor.id, 0);
        EXPECT_EQ(actor.boundingRadius, 0.0f);
        EXPECT_EQ(actor.level, nullptr);
        EXPECT_EQ(actor.wake.flags, 0u);
        // Both matrices start as the identity, so they agree with each other before the first
        // transform is worked out.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(actor.worldMatrix.m[r][c], r == c ? 1.0f : 0.0f);
                EXPECT_EQ(actor.inverseWorldMatrix.m[r][c], r == c ? 1.0f : 0.0f);
            }
    }
    Actor plain;
    EXPECT_STREQ(plain.GetName(), "");
    // The first actor is gone and this one has come, so the live count is again one above the
    // start. The peak does not fall with it and may stand higher from earlier tests, hence the
    // comparison with at least.
    EXPECT_EQ(Actor::GetLiveCount(), before + 1);
    EXPECT_GE(Actor::GetPeakCount(), before + 1);
}

namespace {

// Records the causes it raises.
class CauseRecorder : public Actor {
public:
    using Actor::Actor;
    // Notes the cause before the base handles it, so anything the base might raise in turn would
    // stand later in the list.
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        fired.push_back({id, other});
        Actor::FireCause(id, other, argument);
    }
    std::vector<std::pair<int32_t, Actor*>> fired;
};

} // namespace

// The base answers of the notification slots, and the causes they raise.
TEST_F(ActorFixture, BaseNotificationsRaiseTheirCauses)
{
    Actor other("other", "", "");
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own call.
        void (*call)(CauseRecorder&, Actor*);
        int32_t cause;  // 0: none
        bool withOther;
    };
    const Case cases[] = {
        {"animation end", [](CauseRecorder& a, Actor*) { a.OnAnimationEnd(); }, 16, false},
        {"exited", [](CauseRecorder& a, Actor* o) { a.OnExited(o); }, 13, true},
        {"exited while dead", [](CauseRecorder& a, Actor* o) { a.alive = 0; a.OnExited(o); }, 0, false},
        {"died", [](CauseRecorder& a, Actor*) { a.OnDied(); }, 22, false},
        {"took actor", [](CauseRecorder& a, Actor* o) { a.OnTookActor(o); }, 34, true},
        {"taken", [](CauseRecorder& a, Actor* o) { a.OnTaken(o); }, 33, true},
        {"not taken", [](CauseRecorder& a, Actor* o) { a.OnNotTaken(o); }, 30, true},
        {"setup", [](CauseRecorder& a, Actor*) { a.Setup(); }, 39, false},
        {"reset", [](CauseRecorder& a, Actor*) { a.Reset(); }, 38, false},
        {"entered volume", [](CauseRecorder& a, Actor* o) { a.OnEnterVolume(o); }, 0, false},
        {"landed on", [](CauseRecorder& a, Actor* o) { a.OnLandedOn(o); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new actor for each row keeps the dead state or the completed setup of one row out of
        // the next.
        CauseRecorder actor("a", "", "");
        c.call(actor, &other);
        if (c.cause == 0) {
            EXPECT_TRUE(actor.fired.empty());
            continue;
        }
        // Exactly one cause, so a notification that raised a second one would fail as well.
        ASSERT_EQ(actor.fired.size(), 1u);
        EXPECT_EQ(actor.fired[0].first, c.cause);
        EXPECT_EQ(actor.fired[0].second, c.withOther ? &other : nullptr);
    }

    Actor actor;
    // The method returns its first argument. A 0 there leaves impulseThisFrame alone, while 3
    // comes back as 3 and sets the mark.
    EXPECT_EQ(actor.OnImpulse(0, 5.0f), 0);
    EXPECT_EQ(actor.impulseThisFrame, 0);
    EXPECT_EQ(actor.OnImpulse(3, 5.0f), 3);
    EXPECT_EQ(actor.impulseThisFrame, 1);
    EXPECT_EQ(actor.FilterName("<hidden>"), nullptr);
    // A "<" at the end alone does not hide a name: the same text comes back.
    EXPECT_STREQ(actor.FilterName("shown<"), "shown<");
    EXPECT_EQ(actor.FilterName2("<hidden>"), nullptr);
    EXPECT_EQ(actor.OnMessage(&other, 7, nullptr, 1), 0);
    EXPECT_EQ(actor.GetIntensity(), 0.0f);
    EXPECT_TRUE(actor.AllowsSound(3));
    EXPECT_TRUE(actor.CanCollideWithActor(&other));
    EXPECT_TRUE(actor.OnParticleCollision(nullptr, nullptr));
    EXPECT_FALSE(actor.CanUseNavLink(nullptr, 0));
    EXPECT_FALSE(actor.AllowsNavLink(&other, nullptr, 0));  // the navigator's answer
    EXPECT_EQ(actor.QueryRideTarget(), nullptr);
    EXPECT_EQ(actor.GetModeTableChain(), nullptr);
    char text[8] = "abc";
    // The method returns the place to go on writing; with nothing added that is the start of the
    // buffer.
    EXPECT_EQ(actor.AppendDebugText(text, 0), text);
    actor.position = Vec3{1, 2, 3};
    EXPECT_EQ(actor.GetPosition().z, 3.0f);
}

TEST_F(ActorFixture, UpdateCallbacksRunByPriorityLatestFirstAmongEquals)
{
    // Lower priorities run first, and among equals the one added last. That puts C before B at
    // -10, then D at -7, the A with offset 4 at -6, the other A at -5 and the offset callback at
    // 0.
    Actor actor;
    actor.AddUpdateCallback(-5, CallbackA, 0);
    actor.AddUpdateCallback(-10, CallbackB, 0);
    actor.AddUpdateCallback(-10, CallbackC, 0);
    actor.AddUpdateCallback(-7, CallbackD, 0);
    actor.AddUpdateCallback(-5, CallbackA, 0);  // the same function and offset: once
    actor.AddUpdateCallback(-6, CallbackA, 4);  // another offset: a callback of its own
    g_offsetTarget = &actor;
    actor.AddUpdateCallback(0, OffsetCallback, 16);
    g_calls.clear();
    actor.Update(0.5f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "B", "D", "A", "A", "offset 0.500000"}));

    // Removal goes by function and offset together. Of the six callbacks five are left, with C
    // still in front.
    actor.RemoveUpdateCallback(CallbackB, 0);
    g_calls.clear();
    actor.Update(0.5f);
    EXPECT_EQ(g_calls.front(), "C");
    EXPECT_EQ(g_calls.size(), 5u);
}

// The standard callbacks stand as one AddUpdateCallback after another
// leaves them, whichever records the actor has and whatever it held before.
TEST_F(ActorFixture, StandardCallbacksStandAsAddedOneByOne)
{
    // Reads the number as a set of bits: 1 health, 2 platform, 4 a sagging platform, 8 bounce, 16
    // damage. Bit 4 counts only together with bit 2, so some of the 32 numbers give the same
    // actor; 4 equals 0, for example.
    auto Give = [](Actor& actor, int records) {
        if (records & 1)
            actor.health = WorldNew<HealthInfo>();
        ActorExtras* extras = actor.GetExtras();
        if (records & 2) {
            extras->platform = WorldNew<PlatformComponent>();
            if (records & 4)
                extras->platform->sag.type = 1;
        }
        if (records & 8)
            extras->bounce = new BounceComponent;
        if (records & 16)
            extras->damage = WorldNew<DamageComponent>();
    };
    // Takes priority and function in running order, which is what the two ways of adding must
    // agree on.
    auto List = [](const Actor& actor) {
        std::vector<std::pair<int32_t, ActorUpdateFunction>> list;
        for (size_t i = 0; i < actor.updateCallbacks.Count(); ++i)
            list.emplace_back(actor.updateCallbacks[i].priority, actor.updateCallbacks[i].function);
        return list;
    };
    for (int records = 0; records < 32; ++records) {
        SCOPED_TRACE(records);
        Actor fresh;
        Give(fresh, records);
        fresh.RegisterStandardCallbacks();
        // A callback after all others makes each standard one go in alone.
        Actor held;
        Give(held, records);
        held.AddUpdateCallback(100, CallbackA, 0);
        held.RegisterStandardCallbacks();
        // The extra callback has done its work once the standard ones are in; it has to go before
        // the lists are compared.
        held.RemoveUpdateCallback(CallbackA, 0);
        EXPECT_EQ(List(fresh), List(held));
        // Two callbacks stand even for number 0, where the actor has none of the records.
        EXPECT_GE(fresh.updateCallbacks.Count(), 2u);
        // Registered again: nothing twice.
        size_t count = fresh.updateCallbacks.Count();
        fresh.RegisterStandardCallbacks();
        EXPECT_EQ(fresh.updateCallbacks.Count(), count);
    }
}

TEST_F(ActorFixture, TickDecidesWhetherUpdateRuns)
{
    struct Case {
        const char* name;
        void (*prepare)(CountingActor&);
        int updates;
    };
    const Case cases[] = {
        {"plain", [](CountingActor&) {}, 1},
        {"not ticked at all", [](CountingActor& a) { a.stateFlags |= Actor::kStateNotTicked; }, 0},
        {"not tickable", [](CountingActor& a) { a.tickable = 0; }, 0},
        {"dead", [](CountingActor& a) { a.alive = 0; }, 0},
        {"dead with script timers", [](CountingActor& a) {
             a.alive = 0;
             a.eventTimers = new EventTimerList;
             a.behaviourFlags |= Actor::kBehaviourTimersWhileInactive;
         }, 1},
        {"asleep while not drawn", [](CountingActor& a) { a.wake.flags = 1; }, 0},
        {"asleep but always updated", [](CountingActor& a) {
             a.wake.flags = 1;
             a.stateFlags |= Actor::kStateAlwaysUpdate;
         }, 1},
        {"far from every camera", [](CountingActor& a) { a.wake.radius = 5.0f; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingActor actor;
        c.prepare(actor);
        actor.Tick(0.1f);
        EXPECT_EQ(actor.updates, c.updates);
        // For one tick the actor's own updated mark equals the count, 1 or 0.
        EXPECT_EQ(actor.updated, c.updates);
        // A first update is a change from not updated to updated and is reported once. A skipped
        // tick changes nothing, so nothing is reported.
        EXPECT_EQ(actor.changes.size(), size_t(c.updates));
    }
}

TEST_F(ActorFixture, EventTimersRunWhileNotUpdatedOnlyForADeadActorThatKeepsThem)
{
    // Counts its runs through a pointer, because the actor's timer list holds the timer and the
    // test cannot look into it afterwards. The counter is declared before the actor in the loop,
    // so it is still there when the timers are destroyed.
    struct CountingTimer : EventTimer {
        CountingTimer(Event* event, int* runs) : EventTimer(event, nullptr, -1), m_runs(runs) {}
        bool Update(float, Level*, Actor*) override
        {
            ++*m_runs;
            return true;
        }
        int* m_runs;
    };
    struct Case {
        const char* name;
        uint32_t stateFlags;
        uint8_t wakeFlags;
        int runs;
        int updates;
    };
    const Case cases[] = {
        {"asleep: not updated, the timers run", 0, 1, 1, 0},
        {"not ticked at all: nothing runs", Actor::kStateNotTicked, 0, 0, 0},
    };
    // The timers refer to this event, so it is declared outside the loop and outlives them all.
    Event event;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        CountingActor actor;
        // One second of inactivity against two ticks of 0.6: after the first 0.4 is left, in the
        // second it runs out and the actor is alive again.
        actor.SetInactiveFor(1.0f, true);
        actor.eventTimers = new EventTimerList;
        actor.eventTimers->Add(new CountingTimer(&event, &runs));
        actor.behaviourFlags |= Actor::kBehaviourTimersWhileInactive;
        actor.stateFlags |= c.stateFlags;
        actor.wake.flags = c.wakeFlags;
        actor.Tick(0.6f);
        actor.Tick(0.6f);
        EXPECT_EQ(actor.updates, c.updates);
        EXPECT_EQ(runs, c.runs);  // alive again in the second tick: its timers wait for its update
        EXPECT_EQ(actor.alive, c.stateFlags ? 0 : 1);  // the inactive time counts down only when ticked
    }
}

TEST_F(ActorFixture, WakeRadiusAgainstTheLevelsCameras)
{
    // The actor stays at the origin with a radius of 10, so the camera's z is the distance: 20 is
    // too far, 9 is near enough for one update.
    Level level("wake");
    CountingActor* actor = new CountingActor("far", "", "");
    actor->wake.radius = 10.0f;
    level.AddActor(actor, nullptr);
    Camera* camera = new Camera("cam", "", "");
    level.AddActor(camera, nullptr);
    level.AddCamera(camera);
    camera->position = Vec3{0, 0, 20};
    actor->Tick(0.1f);
    EXPECT_EQ(actor->updates, 0);
    camera->position = Vec3{0, 0, 9};
    actor->Tick(0.1f);
    EXPECT_EQ(actor->updates, 1);
    // The camera has not moved, but a dead one no longer wakes actors, so the count stays at 1.
    camera->alive = 0;
    actor->Tick(0.1f);
    EXPECT_EQ(actor->updates, 1);
}

TEST_F(ActorFixture, InactiveTimeRunsOutWhileNotUpdated)
{
    Actor actor;
    actor.SetInactiveFor(1.0f, false);
    EXPECT_EQ(actor.alive, 0);
    // Setting the inactive time creates the timers record, which an actor does not have to begin
    // with.
    ASSERT_NE(actor.timers, nullptr);
    actor.Tick(0.6f);
    EXPECT_EQ(actor.alive, 0);
    actor.Tick(0.6f);
    EXPECT_EQ(actor.alive, 1);
    // The second tick overshoots by 0.2, yet the time left ends at exactly 0 and does not go
    // negative.
    EXPECT_EQ(actor.timers->inactiveTime, 0.0f);
}

TEST_F(ActorFixture, SecondInitialiseOnlyReachesNewChildrenAndSetupRunsOnce)
{
    Level level("init");
    Actor* parent = new Actor("parent", "", "");
    level.AddActor(parent, nullptr);
    parent->Initialise();
    EXPECT_TRUE(parent->behaviourFlags & Actor::kBehaviourInitialised);
    EXPECT_EQ(parent->on, 0);  // turned off on purpose

    Actor* child = new Actor("child", "", "");
    parent->AttachChild(child);
    // The move comes between the two calls on purpose. If the second Initialise ran in full for
    // the parent, it would take 5 as the start position; it must stay 0.
    parent->position = Vec3{5, 0, 0};
    parent->Initialise();
    EXPECT_TRUE(child->behaviourFlags & Actor::kBehaviourInitialised);
    EXPECT_EQ(parent->startPosition.x, 0.0f);  // the parent itself is unchanged

    parent->Setup();
    EXPECT_TRUE(child->behaviourFlags & Actor::kBehaviourSetUp);
    Actor* late = new Actor("late", "", "");
    parent->AttachChild(late);
    // Initialised by itself, so that a missing initialisation cannot be the reason why Setup
    // passes it by.
    late->Initialise();
    // The parent is already set up, so this call ends there and does not go down to the new child.
    // Initialise differs here: it does reach children attached later.
    parent->Setup();
    EXPECT_FALSE(late->behaviourFlags & Actor::kBehaviourSetUp);
}

TEST_F(ActorFixture, InitialiseActsOnTheValuesRead)
{
    Level level("values");
    Actor* actor = new Actor("a", "", "");
    // The actor joins the level before Initialise, which takes the surface values for its body
    // from the level's settings.
    level.AddActor(actor, nullptr);
    actor->behaviourFlags |= Actor::kBehaviourStartOn;
    // The first category turns into the rideable state flag, the second makes Initialise create a
    // physics body.
    actor->category = Actor::kCategoryRideable | Actor::kCategoryWorld2;
    // With this set, Initialise moves the rotation read into relativeRotation and leaves the
    // actor's own at zero. The start rotation is zero too, so a reset does not bring the relative
    // part back as the actor's own.
    actor->relRot = 1;
    actor->SetRotationEuler(Vec3{0.5f, 0.25f, 0.0f});
    actor->GetTimers()->holdTime = 3.0f;
    actor->moveSpeeds = WorldNew<MoveSpeeds>();
    // A type other than zero asks for ground movement: the type becomes its mode, smStep its
    // stepUp and smWall its stepLength.
    actor->moveSpeeds->smType = 1;
    actor->moveSpeeds->smStep = 0.5f;
    actor->moveSpeeds->smWall = 2.0f;
    // The record is left at its defaults, since only then does Initialise free it.
    actor->renderState = WorldNew<ActorRenderState>();
    level.worldSettings.surfaceElasticity = 0.25f;
    level.worldSettings.surfaceFriction = 0.75f;
    actor->Initialise();

    EXPECT_EQ(actor->on, 1);
    EXPECT_TRUE(actor->stateFlags & Actor::kStateRideable);
    EXPECT_FLOAT_EQ(actor->relativeRotation.x, 0.5f);
    Vec3 own;
    actor->GetRotationEuler(own);
    EXPECT_EQ(own.x, 0.0f);
    EXPECT_EQ(actor->startRotation.x, 0.0f);
    EXPECT_TRUE(actor->IsHeld());
    EXPECT_EQ(actor->timers->holdTime, 3.0f);
    ASSERT_NE(actor->physics, nullptr);
    EXPECT_EQ(actor->physics->elasticity, 0.25f);
    EXPECT_EQ(actor->physics->friction, 0.75f);
    ASSERT_TRUE(actor->extras && actor->extras->groundMovement);
    EXPECT_EQ(actor->extras->groundMovement->mode, 1);
    EXPECT_EQ(actor->extras->groundMovement->stepUp, 0.5f);
    EXPECT_EQ(actor->extras->groundMovement->stepLength, 2.0f);
    EXPECT_TRUE(actor->behaviourFlags & Actor::kBehaviourGroundMovement);
    EXPECT_EQ(actor->renderState, nullptr);  // only defaults: freed

    // The hold runs out after three seconds of updates.
    for (int i = 0; i < 31 && actor->IsHeld(); ++i)
        actor->Update(0.1f);
    EXPECT_FALSE(actor->IsHeld());

    // World geometry gets its body even outside a level.
    Actor loose("loose", "", "");
    loose.category = Actor::kCategoryWorld2;
    loose.Initialise();
    EXPECT_NE(loose.physics, nullptr);
}

TEST_F(ActorFixture, TypeScaleAndSplitRegionAtInitialise)
{
    Tools::ActorTypeDescription description;
    description.name = "types\\region.atr";
    // The last value is tiny on purpose, so that the product on z falls below the smallest scale
    // allowed.
    description.scale = {2.0f, 3.0f, 0.001f};
    description.splitRegion = "north";
    std::string text = Tools::ActorTypeText({description});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);
    Level level("types");
    Actor* actor = new Actor("r", "", "");
    type->ApplyDefaults(actor);
    // Set after ApplyDefaults, so that Initialise has a scale of the actor's own to multiply by
    // the type's: 2 * 2 = 4 on x, 1 * 3 = 3 on y, and 1 * 0.001 on z, which is raised to 0.01.
    actor->scale = Vec3{2.0f, 1.0f, 1.0f};
    level.AddActor(actor, nullptr);
    actor->Initialise();
    EXPECT_EQ(actor->scale.x, 4.0f);
    EXPECT_EQ(actor->scale.y, 3.0f);
    EXPECT_EQ(actor->scale.z, 0.01f);  // the floor of SetScale
    EXPECT_EQ(actor->category, 3u);
    EXPECT_TRUE(actor->collideMask & 1);
    ASSERT_NE(actor->physics, nullptr);
    // An inverse mass of 0 stands for an infinite mass: forces cannot move the body.
    EXPECT_EQ(actor->physics->inverseMass, 0.0f);
    EXPECT_EQ(type->GetInstanceCount(), 1);
}

TEST_F(ActorFixture, DestroyQueuesOnceAndResetGoesBackToTheStart)
{
    Level level("destroy");
    Actor* actor = new Actor("a", "", "");
    level.AddActor(actor, nullptr);
    actor->Destroy();
    // The second call finds the actor already marked and adds no second entry, which would
    // otherwise delete it twice.
    actor->Destroy();
    EXPECT_EQ(level.deleteList.Count(), 1u);
    EXPECT_EQ(actor->alive, 0);
    EXPECT_EQ(actor->deletePending, 1);
    // Until here the actor is only queued and its fields can still be read. This call deletes it,
    // so the test looks it up by name and no longer touches the pointer.
    level.ProcessDeleteList();
    EXPECT_EQ(level.FindActorByName("a"), nullptr);

    Actor loose;
    // Without a level there is no list to join; the actor is only marked.
    loose.Destroy();
    EXPECT_EQ(loose.deletePending, 1);

    Actor moved;
    moved.startPosition = Vec3{1, 2, 3};
    moved.startRotation = Vec3{0, 1, 0};
    moved.SetPosition(Vec3{9, 9, 9});
    // Reset has to drop motion still waiting, or the next update would carry the actor away from
    // its start again.
    moved.motionRequest = Vec3{1, 0, 0};
    moved.alive = 0;
    moved.Reset();
    EXPECT_EQ(moved.position.y, 2.0f);
    EXPECT_EQ(moved.orientation.euler.y, 1.0f);
    EXPECT_EQ(moved.alive, 1);
    EXPECT_EQ(moved.motionRequest.x, 0.0f);
    EXPECT_EQ(moved.resetThisFrame, 1);
    // The mark lasts from the reset to the next update, which clears it.
    moved.Update(0.1f);
    EXPECT_EQ(moved.resetThisFrame, 0);
}

TEST_F(ActorFixture, DestructionClearsReferencesAndFreesRecords)
{
    // Declared outside the block, so it outlives the actor and can show that the destructor has
    // cleared it.
    ActorRef ref;
    {
        Actor actor("gone", "", "");
        ref.Set(&actor);
        EXPECT_EQ(ref.Get(), &actor);
        // From here each call makes the actor create one of its optional records, so that the
        // destructor has all of them to free.
        actor.GetPhysicsBody();
        actor.SetBoundingRadius(2.0f, true);
        actor.GetExtras()->SetCounterCount(3);
        actor.GetTimers();
        actor.GetRelations();
        actor.GetLinkList();
        // The test does not delete the child itself; it is left to the parent it hangs on.
        actor.AttachChild(new Actor("child", "", ""));
        EXPECT_NE(actor.physics, nullptr);
        EXPECT_NE(actor.collisionShapes, nullptr);
    }
    // The sanitizer build finds what the destructor leaves behind.
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(ActorFixture, CausesReachTheOwnAndTheTypesLinks)
{
    Tools::LinkBlock delayed;
    delayed.cause = "Turned on";
    // With the 5 second delay the event waits in the actor's event timers instead of running at
    // once. A list that is not empty therefore proves that the link answered the cause, with no
    // time passing.
    delayed.events.push_back(Tools::LinkEntry{"Turn invisible", {Tools::LinkKey::Float("eD", 5.0f)}});
    std::string text = Tools::LinkBlocksText({delayed});

    Actor own("own", "", "");
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    // The reader has to stand on the first entry before the link list reads from it.
    reader.Next();
    own.GetLinkList()->Read(reader, 0);
    ASSERT_EQ(own.links->Count(), 1u);
    own.TurnOn();
    ASSERT_NE(own.eventTimers, nullptr);
    EXPECT_FALSE(own.eventTimers->IsEmpty());

    Tools::ActorTypeDescription description;
    description.name = "types\\linked.atr";
    description.links = {delayed};
    std::string typeText = Tools::ActorTypeText({description});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(typeText.data(), int32_t(typeText.size()));
    ASSERT_TRUE(type && type->GetLinks());
    // This actor has no links of its own, so the event in its timers can come only from the type's
    // links.
    Actor typed("typed", "", "");
    type->ApplyDefaults(&typed);
    typed.TurnOn();
    ASSERT_NE(typed.eventTimers, nullptr);
    EXPECT_FALSE(typed.eventTimers->IsEmpty());
    // If turning on again raised the cause a second time, there would be two waiting events.
    typed.TurnOn();  // already on: nothing more
    EXPECT_EQ(typed.eventTimers->Count(), 1u);
}

// The counters' list is kept in the extras and used again: a new count
// still gives a fresh list of zeroed, unlocked counters.
TEST_F(ActorFixture, SettingTheCounterCountAgainGivesFreshCounters)
{
    Actor actor;
    actor.SetCounterCount(3);
    // Leaves values and a lock behind, none of which may survive the next SetCounterCount.
    actor.SetCounter(1, 9);
    actor.SetCounter(3, -4);
    actor.LockCounter(2);
    // The counts shrink, grow far and shrink again, so the list is used again both within and
    // beyond the size it had.
    const int32_t counts[] = {2, 40, 5, 1};
    for (int32_t count : counts) {
        actor.SetCounterCount(count);
        ASSERT_NE(actor.extras->counters, nullptr);
        ASSERT_EQ(actor.extras->counters->Count(), size_t(count));
        for (const ActorCounter& counter : *actor.extras->counters) {
            EXPECT_EQ(counter.locked, 0);
            EXPECT_EQ(counter.value, 0);
        }
        // Marks the last counter and locks the first for the next round to clear. With a count of
        // 1 both are the same counter, so the value is set before the lock would stop it.
        actor.SetCounter(count, 7);
        actor.LockCounter(1);
    }
    // A count of 0 removes the list itself instead of leaving an empty one, and the pointer is
    // null until a new count is set.
    actor.extras->SetCounterCount(0);
    EXPECT_EQ(actor.extras->counters, nullptr);
    actor.SetCounter(1, 3);  // no counters: nothing to set
    EXPECT_EQ(actor.extras->counters, nullptr);
    actor.SetCounterCount(2);
    EXPECT_EQ(actor.extras->counters->Count(), 2u);
    EXPECT_EQ((*actor.extras->counters)[1].value, 0);
}

TEST_F(ActorFixture, SwitchesTimersAndCounters)
{
    Actor actor;
    actor.SetCounterCount(2);
    actor.SetCounter(1, 5);
    actor.AddToCounter(1, 2);
    actor.ToggleCounter(2);
    // Counters are numbered from 1, so counter 1 is element 0: 5 + 2 = 7. Toggling counter 2 takes
    // it from 0 to 1.
    EXPECT_EQ((*actor.extras->counters)[0].value, 7);
    EXPECT_EQ((*actor.extras->counters)[1].value, 1);
    // An actor starts off, so it is switched on by hand to give TurnOff something to do.
    actor.on = 1;
    actor.TurnOff();
    actor.SetCounter(1, 100);  // locked while off
    EXPECT_EQ((*actor.extras->counters)[0].value, 7);
    actor.TurnOn();
    actor.SetCounter(1, 100);
    EXPECT_EQ((*actor.extras->counters)[0].value, 100);

    actor.SetTimer(0.25f);
    actor.GetTimers()->subTimers.PushBack(0.1f);
    // After 0.2 seconds the sub-timer of 0.1 has run out and stands at exactly 0, while the main
    // timer still has about 0.05. The second update takes that to 0 as well, not below.
    actor.Update(0.2f);
    EXPECT_EQ(actor.timers->subTimers[0], 0.0f);
    EXPECT_GT(actor.timers->timer, 0.0f);
    actor.Update(0.2f);
    EXPECT_EQ(actor.timers->timer, 0.0f);

    // A negative time means a hold without end, so even an update of 100 seconds does not release
    // it.
    actor.Hold(-1.0f);
    actor.Update(100.0f);
    EXPECT_TRUE(actor.IsHeld());  // held until released
    actor.Release();
    EXPECT_FALSE(actor.IsHeld());

    // Releasing stops the turn of the spin inertia but keeps its gathered
    // torque; a reset clears both.
    actor.spinInertia = WorldNew<SpinInertiaComponent>();
    actor.spinInertia->angularVelocity = Vec3{0, 2, 0};
    actor.spinInertia->torque = Vec3{0, 3, 0};
    actor.Hold(-1.0f);
    actor.Release();
    EXPECT_EQ(actor.spinInertia->angularVelocity.y, 0.0f);
    EXPECT_EQ(actor.spinInertia->torque.y, 3.0f);
    actor.Reset();
    EXPECT_EQ(actor.spinInertia->torque.y, 0.0f);
}

TEST_F(ActorFixture, MotionRequestMovesANonCollidingActor)
{
    Actor actor;
    actor.motionRequest = Vec3{1, 2, 3};
    // The request is a distance and not a speed: z = 3 is covered in full although the step is
    // only 0.1 seconds. The update uses the request up, so it does not repeat in the next one.
    actor.Update(0.1f);
    EXPECT_EQ(actor.position.z, 3.0f);
    EXPECT_EQ(actor.motionRequest.z, 0.0f);
    EXPECT_NE(actor.transformDirty & Actor::kDirtyPosition, 0);

    // A pending ground push: its length is clamped to 1 and the motion
    // request loses its part against it.
    actor.push = Vec3{0, 4, 0};
    actor.motionRequest = Vec3{0, -2, 0};
    actor.behaviourFlags |= Actor::kBehaviourPushPending;
    actor.Update(0.1f);
    // The push of 4 is cut to 1 and the request of -2, which runs straight against it, is dropped:
    // 2 + 1 = 3. Keeping the request would give 1, an uncut push 6.
    EXPECT_EQ(actor.position.y, 2.0f + 1.0f);
    EXPECT_EQ(actor.push.y, 0.0f);
    EXPECT_FALSE(actor.behaviourFlags & Actor::kBehaviourPushPending);
}

TEST_F(ActorFixture, SpinPeriodTurnsOncePerPeriod)
{
    Actor actor;
    // The value is the seconds for one whole turn about y, not a speed.
    actor.GetExtras()->GetSpinPeriods()->y = 4.0f;
    // Twenty steps of 0.05 make one second, a quarter of the period. The sixty steps further down
    // add three more and complete the turn.
    for (int i = 0; i < 20; ++i)
        actor.Update(0.05f);
    Vec3 angles;
    actor.GetRotationEuler(angles);
    EXPECT_NEAR(angles.y, kHalfPi, 1e-3);  // a quarter turn in one second
    for (int i = 0; i < 60; ++i)
        actor.Update(0.05f);
    Quaternion q;
    actor.GetRotationQuat(q);
    // The turn is checked on the quaternion because q and -q are the same rotation: after a whole
    // turn w may be 1 or -1, so only its size counts.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-3);  // a whole turn in four
    actor.Hold(-1.0f);
    Quaternion before = q;
    // One second would be another quarter turn, which would change y clearly, so an unchanged y
    // shows that the hold stops the spin.
    actor.Update(1.0f);
    actor.GetRotationQuat(q);
    EXPECT_EQ(q.y, before.y);  // held actors do not turn
}
