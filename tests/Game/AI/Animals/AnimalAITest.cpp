// The animal base: its tables, its two think slots, the immovable body and
// the sideways push, the default shape, Meander and Eat, the standoff at
// "FleeR", its own target choice, the running death and the stun.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Animals/AnimalAI.h"
#include "Game/AI/Animals/AquaticAI.h"
#include "Game/AI/Animals/AquaticIndigenousAI.h"
#include "Game/AI/Animals/FlyingIndigenousAI.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/AI/Animals/IndigenousAI.h"
#include "Game/Shell/GameActorFactory.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "AnimalTestSupport.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;

namespace {

// The step list ends with a null entry. A missing row or a row without a list counts as 0 steps.
int32_t CountSteps(const BehaviourRow* row)
{
    int32_t n = 0;
    for (const ThinkStepFunction* step = row ? row->thinkList : nullptr; step && *step; ++step)
        ++n;
    return n;
}

} // namespace

// Looks the rows up by name and by number, then creates each animal class through its factory key.
TEST(AnimalAI, TablesKeysAndClasses)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0});
    struct Case {
        const char* name;
        int32_t id;
        int32_t priority;
        uint32_t flags;
    };
    // The first three modes carry the ids 66 to 68; Idle has the low id 1 and must still be found
    // through the same lookup.
    for (const Case& c : {Case{"Eat", 66, 100, 0u}, Case{"RunningDeath", 67, 1100, 0x01000000u},
                          Case{"Stunned", 68, 700, 0u}, Case{"Idle", 1, 100, 0x20000000u}}) {
        const ModeTableRow* row = animal->FindMode(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->id, c.id) << c.name;
        EXPECT_EQ(row->priority, c.priority) << c.name;
        EXPECT_EQ(row->flags, c.flags) << c.name;
    }
    // The count is 15 and row 15 exists, so the count itself is a valid row number and a loop over
    // the rows must include it.
    EXPECT_EQ(animal->GetBehaviourCount(), 15);
    EXPECT_EQ(animal->GetLastStateId(), 68);
    EXPECT_STREQ(animal->FindBehaviour(14)->name, "Meander");
    EXPECT_EQ(CountSteps(animal->FindBehaviour(14)), 4);
    EXPECT_STREQ(animal->FindBehaviour(15)->name, "Eat");
    EXPECT_EQ(CountSteps(animal->FindBehaviour(15)), 3);
    EXPECT_STREQ(animal->FindBehaviour(4)->name, "Flee") << "the creature's rows stay";
    EXPECT_NE(AsEnemyAI(animal), nullptr);

    struct Key {
        const char* key;
        const ClassInfo* info;
        float fleeRange;
    };
    for (const Key& k : {Key{"AnimalAI", &AnimalAI::s_classInfo, 20.0f},
                         Key{"IndigenousAI", &IndigenousAI::s_classInfo, 30.0f},
                         Key{"AquaticAI", &AquaticAI::s_classInfo, 20.0f},
                         Key{"AquaticIndigenousAI", &AquaticIndigenousAI::s_classInfo, 20.0f},
                         Key{"FlyingIndigenousAI", &FlyingIndigenousAI::s_classInfo, 30.0f},
                         Key{"GroupAnimalAI", &GroupAnimalAI::s_classInfo, 20.0f}}) {
        const GameActorFactoryRow* row = GameActorFactory::Find(k.key);
        ASSERT_TRUE(row && row->create) << k.key;
        // The counter is shared by the whole class, so it is read just before each creation. It
        // wraps at 5: from 4, two slots lead to (4 + 2) % 5 = 1.
        const uint8_t before = EnemyAI::GetStaggerCounter();
        Actor* made = row->create("made", k.key, "");
        EXPECT_EQ(made->GetClassInfo(), k.info) << k.key;
        EXPECT_EQ(EnemyAI::GetStaggerCounter(), (before + 2) % 5) << k.key << ": two think slots taken";
        EXPECT_FLOAT_EQ(static_cast<AnimalAI*>(made)->m_fleeReplan, k.fleeRange) << k.key;
        // The actor was made outside the world, so the test deletes it.
        delete made;
    }
}

TEST(AnimalAI, WithoutAShapeItTakesTheDefaultSphereAndAnImmovableBodyStaysPut)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0});
    ASSERT_NE(animal->collisionShapes, nullptr);
    // Nothing gave this animal a shape, so its set-up made the single sphere, and the bounding
    // radius follows from it.
    ASSERT_EQ(animal->collisionShapes->Count(), 1);
    EXPECT_FLOAT_EQ(animal->boundingRadius, 0.6f);
    EXPECT_EQ(animal->m_canBeSwarmBored, 0);
    EXPECT_EQ(animal->m_cantBePushed, 0);

    // A mass of 0 in the data is stored as 1e30: immovable.
    AnimalAI* rock = Creature<AnimalAI>(world, {5, 0, 0}, [](AnimalAI& a) { a.GetPhysicsBody()->SetMass(1e30f); });
    // The flag is worked out from the body's mass during set-up, which is why the mass is set in
    // the callback and not afterwards.
    EXPECT_EQ(rock->m_cantBePushed, 1);
    rock->m_onGround = 1;
    rock->GetPhysicsBody()->velocity = Vec3{3, 0, 0};
    // With a time step of 0, nothing that scales with time can slow the body, so the speed of 3
    // has to be cleared outright.
    rock->Update(0.0f);
    EXPECT_FLOAT_EQ(rock->GetVelocity().x, 0.0f);
    rock->ApplyForce(0, 0, Vec3{100, 0, 0});
    EXPECT_FLOAT_EQ(rock->GetVelocity().x, 0.0f) << "never pushed";
}

TEST(AnimalAI, OnlyAnAnimalWithoutBoundsTakesTheDefaultSphere)
{
    // Bounds before the model's set-up: none, a record without shapes, one
    // sphere of 0.4. Only the first takes the default.
    struct Case {
        // Selects the set-up below: 0 leaves the bounds alone, 1 sets a radius without a shape, 2
        // sets a radius with a sphere.
        int32_t bounds;
        int32_t shapes;
        float radius;
    };
    for (const Case& c : {Case{0, 1, 0.6f}, Case{1, 0, 0.0f}, Case{2, 1, 0.4f}}) {
        // A fresh world for each case keeps the animals from meeting each other at the origin.
        World world;
        AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0}, [&](AnimalAI& a) {
            // The radius of 2 does not last: with a record but no shapes, the animal ends with an
            // empty list and radius 0. The default sphere depends on the missing record, not on
            // the empty list.
            if (c.bounds == 1)
                a.SetBoundingRadius(2.0f, false);
            else if (c.bounds == 2)
                a.SetBoundingRadius(0.4f, true);
        });
        ASSERT_NE(animal->collisionShapes, nullptr) << c.bounds;
        EXPECT_EQ(animal->collisionShapes->Count(), c.shapes) << c.bounds;
        EXPECT_FLOAT_EQ(animal->boundingRadius, c.radius) << c.bounds;
    }
}

TEST(AnimalAI, ACollisionPushesItAlongTheNormalAndSideways)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0});
    auto* wall = world.Add(new Actor("wall", "Thing", ""), Vec3{-1, 0, 0});
    // The wall's bit 0x2 must also be in the animal's collide mask, and the animal must have
    // collisions switched on, for the two to count as colliding.
    world.GiveSphere(wall, 0.5f, 0x2);
    animal->collideMask |= 0x2;
    animal->stateFlags |= Actor::kStateCollides;
    // Starting at rest, the velocity read afterwards is the push and nothing else.
    animal->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    ContactRecord contact;
    contact.m_other = wall;
    // The normal slopes upwards on purpose. The push uses its horizontal direction, so the 0.5
    // must not turn up as vertical speed.
    contact.GetNormal() = Vec3{1, 0.5f, 0};
    SweepState state;
    // Starts at 0, so the 1 expected below must come from the handler.
    state.keepGoing = 0;
    EXPECT_EQ(animal->OnCollision(wall, &contact, &state), 1);
    EXPECT_EQ(state.keepGoing, 1) << "handled in every case";
    // 2.25 along the flattened normal, 0.25 along its right axis away from
    // the wall (it faces -z: its right is +x).
    EXPECT_NEAR(animal->GetVelocity().x, 2.5f, 1e-4f);
    EXPECT_NEAR(animal->GetVelocity().y, 0.0f, 1e-4f);

    // Not off something that carries animals.
    wall->stateFlags |= Actor::kStateRideable;
    // Cleared again, or the 2.5 from the first push would hide whether a second one was added.
    animal->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    animal->OnCollision(wall, &contact, &state);
    EXPECT_FLOAT_EQ(animal->GetVelocity().x, 0.0f);
}

TEST(AnimalAI, MeanderDriftsBetweenPointsOnACircleRoundHomeAndCalmsDown)
{
    // The behaviour draws its duration and its points at random; a fixed seed makes each run
    // repeat the same draws.
    SeedRandom(7);
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0});
    animal->ForceBehaviour(AnimalAI::kMeander);
    // The duration is drawn on entry, between 10 and 20 seconds.
    EXPECT_GE(animal->m_meanderDuration, 10.0f);
    EXPECT_LE(animal->m_meanderDuration, 20.0f);
    EXPECT_EQ(animal->GetStateId(), EnemyAI::kIdle) << "home is its goal: it stands";
    for (int32_t i = 0; i < 4; ++i) {
        // Raised before each new point, so the fall to 0 below can be seen in every round.
        animal->SetAlertLevel(2);
        // Running the timer up to its end makes the next frame pick a new point at once, without
        // simulating up to 20 seconds.
        animal->m_meanderTime = animal->m_meanderDuration;
        Frames(world, 1);
        const Vec3 goal = animal->m_goalPoint - animal->m_home;
        // Distance from home in the ground plane: each point lies on a circle of radius 3, not
        // somewhere inside it.
        EXPECT_NEAR(Sqrt(goal.x * goal.x + goal.z * goal.z), 3.0f, 1e-3f);
        EXPECT_EQ(animal->GetAlertLevel(), 0) << "calm at each new point without a target";
        // The timer started over and has gained no more than the one frame since.
        EXPECT_LT(animal->m_meanderTime, 0.1f);
        EXPECT_EQ(animal->m_running, 0) << "walking there";
        EXPECT_NE(animal->GetStateId(), EnemyAI::kIdle);
    }
}

TEST(AnimalAI, EatAlternatesEatingAndStandingAtOnePeriodAndLoopsItsAnimation)
{
    SeedRandom(3);
    World world;
    // Writes a type with these two animations, so both states the behaviour switches between can
    // be played.
    const std::string type = AnimalTest::WriteType(world, "AnimalAI", {"Idle", "Eat"});
    AnimalAI* animal = AnimalTest::FromType<AnimalAI>(world, type, {0, 0, 0});
    ASSERT_NE(animal, nullptr);
    animal->ForceBehaviour(AnimalAI::kEatBehaviour);
    EXPECT_EQ(animal->GetStateId(), AnimalAI::kEat);
    // Drawn once and used for eating as well as standing, which is why a single period is enough
    // to check the switches.
    const float period = animal->m_eatDuration;
    ASSERT_GE(period, 3.0f);
    ASSERT_LE(period, 7.0f);
    const float dt = 0.05f;
    int32_t switches = 0;
    int32_t last = animal->GetStateId();
    float since = 0.0f;
    // Runs four periods and four spare frames, as each switch can come a frame late. With a period
    // of 5 that is about 400 + 4 frames, too few for a fifth switch.
    for (int32_t i = 0; i < int32_t(4.0f * period / dt) + 4; ++i) {
        Frames(world, 1, dt);
        since += dt;
        if (animal->GetStateId() != last) {
            ++switches;
            EXPECT_NEAR(since, period, 2 * dt) << "switch " << switches;
            // Measures each phase from the last switch, so small delays do not add up against the
            // tolerance of two frames.
            since = 0.0f;
            last = animal->GetStateId();
            EXPECT_TRUE(last == AnimalAI::kEat || last == EnemyAI::kIdle);
        }
    }
    EXPECT_EQ(switches, 4);
    EXPECT_FLOAT_EQ(animal->m_eatDuration, period) << "drawn once per entry";

    // Without the loop the animal would leave the eating state at the end of its animation, before
    // the period is over.
    animal->SetMode0(AnimalAI::kEat);
    animal->OnAnimationEnd();
    EXPECT_EQ(animal->GetStateId(), AnimalAI::kEat) << "the eating animation loops";
}

// The phases are 0 for holding, 1 for approaching and 2 for backing off. UpdateInvestigate is
// called directly, with the time step of one frame.
TEST(AnimalAI, TheStandoffHoldsApproachesOrBacksOffByFleeRange)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0});
    auto* post = world.Add(new Actor("post", "Thing", ""), Vec3{0, 0, -9});
    // The idle behaviour keeps other think steps from moving the animal or changing its phase
    // between the direct calls.
    animal->ForceBehaviour(EnemyAI::kDoNothing);
    animal->SetTarget(post);
    // From phase 0, a target that is no game actor, "FleeR" 20.
    struct Case {
        float distance;
        int32_t phase;
    };
    for (const Case& c : {Case{9.0f, 2}, Case{26.0f, 1}, Case{15.0f, 0}}) {
        post->SetPosition(Vec3{0, 0, -c.distance});
        // The next phase depends on the current one as well as on the distance, so each case
        // starts again from holding.
        animal->m_standoffPhase = 0;
        animal->UpdateInvestigate(1.0f / 30.0f);
        EXPECT_EQ(animal->m_standoffPhase, c.phase) << c.distance;
    }
    // Backing off lasts until beyond 20, approaching until within 20.
    post->SetPosition(Vec3{0, 0, -15});
    // The same 15 that left a holding animal at 0 keeps this one at 2. The limits for starting and
    // stopping differ, so an animal near one of them does not flip back and forth.
    animal->m_standoffPhase = 2;
    animal->UpdateInvestigate(1.0f / 30.0f);
    EXPECT_EQ(animal->m_standoffPhase, 2);
    EXPECT_EQ(animal->m_running, 1);
    // The target stands at negative z, so away from it means a positive z.
    EXPECT_GT(animal->m_goalPoint.z, 0.0f) << "a flee point away from the target";
    // Just past 20, backing off ends in holding, not directly in an approach.
    post->SetPosition(Vec3{0, 0, -21});
    animal->UpdateInvestigate(1.0f / 30.0f);
    EXPECT_EQ(animal->m_standoffPhase, 0);
    animal->m_standoffPhase = 1;
    // Just outside 20 the approach goes on, and at 19 below it ends in holding.
    post->SetPosition(Vec3{0, 0, -20.5f});
    animal->UpdateInvestigate(1.0f / 30.0f);
    EXPECT_EQ(animal->m_standoffPhase, 1);
    EXPECT_FLOAT_EQ(animal->m_goalPoint.z, -20.5f) << "running to the target";
    post->SetPosition(Vec3{0, 0, -19});
    animal->UpdateInvestigate(1.0f / 30.0f);
    EXPECT_EQ(animal->m_standoffPhase, 0);

    animal->DropTarget();
    animal->m_standoffPhase = 2;
    animal->UpdateInvestigate(1.0f / 30.0f);
    EXPECT_EQ(animal->m_standoffPhase, 0) << "without a target it holds";
    // Entering starts with the approach, whatever the phase was before and even with no target
    // set.
    animal->EnterInvestigate();
    EXPECT_EQ(animal->m_standoffPhase, 1);
}

// Covers the choice in turn: the nearest seen candidate, the leash, the sight radius without
// candidates, and a target without health.
TEST(AnimalAI, ItTakesTheNearestSeenCandidateAndKeepsATargetOnlyInSightRange)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0}, [](AnimalAI& a) { a.m_sightRadius = 10.0f; });
    EnemyAI* near = Creature(world, {0, 0, 6});
    EnemyAI* nearer = Creature(world, {0, 0, 4});
    EnemyAI* unseen = Creature(world, {0, 0, 2});
    // Fills the candidate list by hand, so the test decides what is seen and does not depend on
    // the sight checks.
    auto add = [&](Actor* actor, uint8_t visible) {
        animal->m_targetCandidates.emplace_back();
        animal->m_targetCandidates.back().actor.Set(actor);
        animal->m_targetCandidates.back().visible = visible;
    };
    // Neither the first entry nor the closest one should win: the unseen one at 2 is passed over,
    // and of the seen ones 4 beats 6.
    add(near, 1);
    add(unseen, 0);
    add(nearer, 1);
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), nearer);
    EXPECT_EQ(animal->GetAlertLevel(), 3);

    // Leashed with region targets: a candidate outside the leash drops it.
    animal->m_leashed = 1;
    // The seen candidates stand 4 and 6 away, both outside a leash of 3, so the target chosen
    // above is given up.
    animal->m_leashRadius = 3.0f;
    animal->m_regionTargets = 1;
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), nullptr);
    // Switched off again, or the leash would also decide the cases that follow.
    animal->m_leashed = 0;

    // Without candidates: kept while within the sight radius (doubled when
    // alert), dropped beyond it.
    animal->m_targetCandidates.clear();
    animal->SetTarget(near);
    // At alert 0 the range is the plain 10, so 9 is kept and 11 dropped; when alert, 11 would
    // still lie inside the doubled 20.
    animal->SetAlertLevel(0);
    near->SetPosition(Vec3{0, 0, 9});
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), near);
    EXPECT_EQ(animal->m_targetVisible, 1);
    near->SetPosition(Vec3{0, 0, 11});
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), nullptr);
    EXPECT_EQ(animal->m_targetVisible, 0);

    // A target without health goes first.
    animal->SetTarget(nearer);
    // This target stands 4 away, well within sight, so only its missing health can be the reason
    // for dropping it.
    World::GiveHealth(nearer, 0.0f);
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), nullptr);
}

TEST(AnimalAI, AKilledRunnerDiesRunningOnlyWhenItsTypeAnimatesIt)
{
    World world;
    struct Case {
        // The animations written into the type; the running death is possible only if its name is
        // among them.
        std::vector<std::string> states;
        int32_t before;
        int32_t expected;
    };
    // Two conditions must hold together: the animal runs, in either running state, and its type
    // has the animation. The last two cases take away one condition each, and the ordinary death
    // follows.
    const Case cases[] = {
        {{"Run", "RunningDeath"}, EnemyAI::kRun, AnimalAI::kRunningDeath},
        {{"AlertRun", "RunningDeath"}, EnemyAI::kAlertRun, AnimalAI::kRunningDeath},
        {{"Run"}, EnemyAI::kRun, EnemyAI::kDeath},
        {{"Walk", "RunningDeath"}, EnemyAI::kWalk, EnemyAI::kDeath},
    };
    for (const Case& c : cases) {
        const std::string type = AnimalTest::WriteType(world, "AnimalAI", c.states);
        AnimalAI* animal = AnimalTest::FromType<AnimalAI>(world, type, {0, 0, 0});
        ASSERT_NE(animal, nullptr);
        // Keeps the behaviour from replacing the state that is set by hand on the next line.
        animal->ForceBehaviour(EnemyAI::kDoNothing);
        animal->SetMode0(c.before);
        animal->ChooseDeathState();
        EXPECT_EQ(animal->GetStateId(), c.expected) << c.states.size() << " " << c.before;
        const int32_t dead = animal->GetStateId();
        // A second call comes from the death state and not from a run; it must neither restart the
        // death nor swap one kind for the other.
        animal->ChooseDeathState();
        EXPECT_EQ(animal->GetStateId(), dead) << "already dead: nothing changes";
    }
}

// A stun swaps the animal's collision bits and gravity for its own and keeps the old ones in saved
// fields, where -1 means nothing is saved.
TEST(AnimalAI, TwoStunsSaveTheBodyOnceAndOneExitRestoresIt)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0});
    // Each field gets a value the stun changes or must put back, so a missed restore shows up at
    // the end.
    animal->category = 0x40;
    animal->collideMask = 0x3;
    animal->touchMask = 0x8;
    animal->GetPhysicsBody()->gravity = 0.5f;
    animal->m_useGroundTracking = 0;
    animal->ForceBehaviour(EnemyAI::kDoNothing);
    animal->SetMode0(AnimalAI::kStunned);
    EXPECT_EQ(animal->category, 0x8000u);
    EXPECT_EQ(animal->collideMask, 0x106u);
    EXPECT_NE(animal->a_fl & 0x2u, 0u) << "marked as hurt";
    EXPECT_EQ(animal->m_useGroundTracking, 1);
    // Saving again here would store the stun's own category 0x8000 over 0x40, and the exit would
    // then leave the animal with stunned bits.
    animal->EnterStunned();
    EXPECT_EQ(animal->m_savedCategory, 0x40) << "saved once";

    const float yaw = animal->GetEulerAngles().y;
    animal->TurnYawBy(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(animal->GetEulerAngles().y, yaw) << "a stunned animal does not turn";

    // Cleared first, so finding the flag afterwards shows that leaving the stun set it.
    animal->stateFlags &= ~uint32_t(Actor::kStateNoShadow);
    animal->SetMode0(EnemyAI::kIdle);
    EXPECT_NE(animal->stateFlags & uint32_t(Actor::kStateNoShadow), 0u) << "the exit sets flag 0x10000";
    EXPECT_EQ(animal->category, 0x40u);
    // The old masks 0x3 and 0x8 come back as one value, 0x3 | 0x8 = 0xB, so the collide mask is
    // wider than before the stun.
    EXPECT_EQ(animal->collideMask, 0xBu) << "the former collide and touch bits together";
    EXPECT_FLOAT_EQ(animal->GetPhysicsBody()->gravity, 0.5f);
    EXPECT_EQ(animal->m_useGroundTracking, 0);
    // With the saved fields back at -1, a later stun can save again.
    EXPECT_EQ(animal->m_savedCategory, -1);
    EXPECT_EQ(animal->m_savedContactMasks, -1);
    EXPECT_FLOAT_EQ(animal->m_savedGravity, -1.0f);

    // Without category bits a stun saves and changes nothing.
    animal->category = 0;
    // The saved category stays at -1 and the mask keeps its 0xB, so there is nothing for an exit
    // to restore.
    animal->SetMode0(AnimalAI::kStunned);
    EXPECT_EQ(animal->m_savedCategory, -1);
    EXPECT_EQ(animal->collideMask, 0xBu);
}

// First checks the limits for keeping a target while the candidate list is empty, then ties
// between candidates, then an animal that ignores the player.
TEST(AnimalAI, SightRangeIsStrictDoubledWhenAlertAndTiesKeepTheEarlierCandidate)
{
    World world;
    AnimalAI* animal = Creature<AnimalAI>(world, {0, 0, 0}, [](AnimalAI& a) { a.m_sightRadius = 10.0f; });
    EnemyAI* other = Creature(world, {0, 0, 0});
    // Horizontal distance only: height does not count.
    struct Case {
        int32_t alert;
        float distance;
        float height;
        bool kept;
    };
    // Alert levels 1 and 3 both double the radius of 10 to 20, and a distance exactly on the limit
    // is out. The third case lies over 31 away in a straight line but only 9 along the ground, so
    // it is kept.
    const Case cases[] = {
        {0, 9.9f, 0.0f, true},  {0, 10.0f, 0.0f, false}, {0, 9.0f, 30.0f, true},
        {1, 19.9f, 0.0f, true}, {1, 20.0f, 0.0f, false}, {3, 15.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        animal->m_targetCandidates.clear();
        other->SetPosition(Vec3{c.distance, c.height, 0});
        animal->SetTarget(other);
        // Written to the field after SetTarget, so the level in force for the choice is the one
        // from the table.
        animal->m_alertLevel = c.alert;
        // Starts at the opposite of the expected value, so the choice has to write the flag in
        // both directions.
        animal->m_targetVisible = c.kept ? 0 : 1;
        // The result is 1 whether the target is kept or dropped, so a caller has to look at the
        // target itself.
        EXPECT_EQ(animal->ChooseTarget(), 1);
        EXPECT_EQ(animal->GetTarget() == other, c.kept) << c.alert << " " << c.distance;
        EXPECT_EQ(animal->m_targetVisible, c.kept ? 1 : 0) << c.alert << " " << c.distance;
    }

    // Two seen candidates at the same distance: the earlier one wins.
    EnemyAI* first = Creature(world, {0, 0, 5});
    // Both stand 5 away, one along z and one along x, so only their order in the list can decide.
    EnemyAI* second = Creature(world, {5, 0, 0});
    animal->m_targetCandidates.clear();
    for (EnemyAI* candidate : {first, second}) {
        animal->m_targetCandidates.emplace_back();
        animal->m_targetCandidates.back().actor.Set(candidate);
        animal->m_targetCandidates.back().visible = 1;
    }
    // The last case above kept its target; dropping it leaves the choice to the candidates.
    animal->DropTarget();
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), first);

    // Ignoring the player: a dead target still goes, but no candidate is taken.
    animal->m_ignorePlayer = 1;
    // The current target dies while the second candidate is still seen and healthy, so an animal
    // that did not ignore the player could switch to it.
    World::GiveHealth(first, 0.0f);
    animal->ChooseTarget();
    EXPECT_EQ(animal->GetTarget(), nullptr);
    // Called again without a target: the candidate is still passed over, and the result is 1 as
    // before.
    EXPECT_EQ(animal->ChooseTarget(), 1);
    EXPECT_EQ(animal->GetTarget(), nullptr);
}
