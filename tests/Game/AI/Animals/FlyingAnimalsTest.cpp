// The bird: its speed by distance and turn, Flap or Glide by the key, the
// two forms and the change between them, the flight area and its points,
// hovering, the random pushes, the fading wander and the falling corpse.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Animals/FlyingIndigenousAI.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "AnimalTestSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/AnimalTypeKeys.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;
using Tools::PropertyNode;

namespace {

constexpr float kDegrees = 0.017453292f;

// A bird already in its flying form. The callback's settings take effect before the starting
// behaviour is chosen: with m_birdForm 1 it starts in Flee, whereas a ground form starts in
// Meander. The default flap of 2 lets the climb decide between Flap and Glide.
FlyingIndigenousAI* Flyer(World& world, const Vec3& at, int32_t flap = 2)
{
    return Creature<FlyingIndigenousAI>(world, at, [flap](FlyingIndigenousAI& a) {
        a.m_birdForm = 1;
        a.m_flightSpeed = 10.0f;
        a.m_flapBehavior = flap;
        a.m_yawTurnRate = 100.0f;
    });
}

} // namespace

TEST(FlyingAnimals, SpeedByDistanceAndTurn)
{
    struct Case {
        float distance;
        float turnDegrees;
        float speed;
    };
    // With a flight speed of 10, a near goal (4 away) slows the bird to a quarter at 100 degrees
    // and to half at 60, while a far one (100 away) costs a quarter at both 50 and 120. Small
    // turns, 30 near and 40 far, keep full speed. The distance is passed squared, so 4 goes in as
    // 16.
    const Case cases[] = {{4, 100, 2.5f}, {4, 60, 5.0f}, {4, 30, 10.0f}, {100, 50, 7.5f}, {100, 120, 7.5f},
                          {100, 40, 10.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FlyingIndigenousAI::FlightSpeedFor(10.0f, c.distance * c.distance, c.turnDegrees * kDegrees),
                        c.speed)
            << c.distance << " away, " << c.turnDegrees << " degrees";
}

TEST(FlyingAnimals, TheFlightModelFlapsWhenClimbingAndBlendsTowardItsSpeed)
{
    World world;
    FlyingIndigenousAI* bird = Flyer(world, {0, 10, 0});
    EXPECT_EQ(bird->GetLastStateId(), 72);
    EXPECT_STREQ(bird->GetCurrentBehaviourName(), "Flee") << "the flying form starts fleeing";
    EXPECT_EQ(bird->FindBehaviour(EnemyAI::kInvestigate), nullptr) << "birds do not investigate";
    bird->ForceBehaviour(EnemyAI::kDoNothing);
    bird->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    bird->SetMoveGoal(Vec3{0, 10, -50});  // straight ahead, level
    bird->MoveToMoveTarget(0.1f);
    EXPECT_STREQ(bird->GetModeName(), "Glide");
    EXPECT_NEAR(bird->GetVelocity().z, -3.0f, 1e-3f) << "0.3 of the way to 10 forward";
    EXPECT_NEAR(bird->GetVelocity().y, 0.0f, 1e-4f);
    // From about (0, 10, 0) this goal is 30 up and 40 ahead, a climb of some 37 degrees, which is
    // enough for Flap.
    bird->SetMoveGoal(Vec3{0, 40, -40});
    bird->MoveToMoveTarget(0.1f);
    EXPECT_STREQ(bird->GetModeName(), "Flap");
    EXPECT_GT(bird->GetVelocity().y, 1.0f);

    for (int32_t flap : {0, 1}) {
        FlyingIndigenousAI* other = Flyer(world, {20, 10, 0}, flap);
        other->ForceBehaviour(EnemyAI::kDoNothing);
        other->SetMoveGoal(Vec3{20, 40, -40});
        other->MoveToMoveTarget(0.1f);
        EXPECT_STREQ(other->GetModeName(), flap == 0 ? "Glide" : "Flap");
    }
}

// Runs 300 frames of 0.1 s, 30 s in all. With limits of 3 to 6 s that leaves room for about 5 to
// 10 changes of state, hence the lower bound of 5 at the end.
TEST(FlyingAnimals, FlapBehaviourThreeAlternatesOnATimerWhateverTheClimb)
{
    SeedRandom(5);
    World world;
    FlyingIndigenousAI* bird = Flyer(world, {0, 10, 0}, 3);
    bird->ForceBehaviour(EnemyAI::kDoNothing);
    bird->SetMode0(FlyingIndigenousAI::kFlap);
    int32_t switches = 0;
    int32_t last = bird->GetStateId();
    float since = 0.0f;
    const float dt = 0.1f;
    for (int32_t i = 0; i < 300; ++i) {
        // Read before the frame, because a change during the frame may set a new limit, and the
        // time measured belongs to the old one. The tolerance of two frames (0.2 s) allows for
        // changes being seen at frame ends.
        const float limit = bird->m_flapSwitchTime;
        Frames(world, 1, dt);
        since += dt;
        if (bird->GetStateId() != last) {
            ++switches;
            EXPECT_NEAR(since, limit, 2 * dt);
            EXPECT_GE(limit, 3.0f);
            EXPECT_LE(limit, 6.0f);
            since = 0.0f;
            last = bird->GetStateId();
        }
    }
    EXPECT_GE(switches, 5);
    EXPECT_EQ(bird->GetGravity(), 0.0f) << "the flight states switch gravity off";
}

TEST(FlyingAnimals, TheGroundFormBecomesTheFlyingFormOnlyWhenAlerted)
{
    World world;
    const std::string flying = world.WriteType("types/flying.atr", "FlyingIndigenousAI",
                                               {PropertyNode::Int("BirdForm", 1),
                                                PropertyNode::Float("FlightSpeed", 8.0f)});
    Actor* area = AnimalTest::Volume(world, {0, 20, 0}, {40, 10, 40});
    FlyingIndigenousAI* ground = Creature<FlyingIndigenousAI>(world, {0, 0, 0}, [&](FlyingIndigenousAI& a) {
        a.m_alternateType = String(flying.c_str());
    }, 40.0f);
    EXPECT_STREQ(ground->GetCurrentBehaviourName(), "Meander");
    ground->SetFlightArea(area);
    auto* hunter = Creature(world, {0, 0, 30});

    // A new bird goes to the head of the class's list, so GetFirst still being the ground form
    // shows that none was made.
    ground->SetAlertLevel(0);
    EXPECT_EQ(FlyingIndigenousAI::GetFirst(), ground) << "alert 0: no change";
    EXPECT_FALSE(ground->deletePending);

    // The target goes in before the alert: the change happens inside SetAlertLevel, and the new
    // bird takes over the target, flight area, health and name that the ground form has at that
    // moment.
    ground->SetTarget(hunter);
    ground->SetAlertLevel(2);
    FlyingIndigenousAI* bird = FlyingIndigenousAI::GetFirst();
    ASSERT_NE(bird, ground);
    // The ground form is marked but not yet deleted, as no frame or delete pass has run; its name
    // can therefore still be read below.
    EXPECT_TRUE(ground->deletePending) << "the ground form goes";
    EXPECT_EQ(bird->m_birdForm, 1);
    EXPECT_FLOAT_EQ(bird->m_flightSpeed, 8.0f);
    EXPECT_EQ(bird->GetFlightArea(), area);
    EXPECT_EQ(bird->GetTarget(), hunter);
    EXPECT_EQ(bird->GetAlertLevel(), 2);
    EXPECT_FLOAT_EQ(bird->GetHealth(), 40.0f);
    EXPECT_STREQ(bird->GetCurrentBehaviourName(), "Flee");
    EXPECT_STREQ(bird->GetModeName(), "TakeOff");
    EXPECT_STREQ(bird->name.CStr(), ground->name.CStr());
    bird->OnAnimationEnd();
    EXPECT_STREQ(bird->GetModeName(), "Flap");
    EXPECT_EQ(bird->m_stuckCheckOn, 0);

    // A flying form does not transform again.
    bird->Transform();
    EXPECT_EQ(FlyingIndigenousAI::GetFirst(), bird);
}

// A flying form that is missing, of another class or itself a ground form
// (which, alerted, would transform in turn: two ground forms naming each
// other, or one naming itself, did so without end) is taken back.
TEST(FlyingAnimals, AGroundFormWhoseFlyingFormCannotBeMadeStays)
{
    struct Case {
        const char* alternate;
        const char* what;
    } const cases[] = {
        {"$/types/missing.atr", "a missing type"},
        {"$/types/rock.atr", "a type of another class"},
        {"$/types/ground.atr", "a ground form of the class"},
        {"$/types/ground-a.atr", "a ground form naming this one's type"},
    };
    // A world per case, since the checks need the ground form to be the single bird in the class's
    // list: first, with nothing after it.
    for (const Case& c : cases) {
        World world;
        world.WriteType("types/rock.atr", "GameActor");
        world.WriteType("types/ground.atr", "FlyingIndigenousAI", {PropertyNode::Int("BirdForm", 0)});
        world.WriteType("types/ground-a.atr", "FlyingIndigenousAI",
                        {PropertyNode::Int("BirdForm", 0), PropertyNode::Text("AlternateType", "$/types/ground-b.atr")});
        world.WriteType("types/ground-b.atr", "FlyingIndigenousAI",
                        {PropertyNode::Int("BirdForm", 0), PropertyNode::Text("AlternateType", "$/types/ground-a.atr")});
        FlyingIndigenousAI* ground = Creature<FlyingIndigenousAI>(world, {0, 0, 0}, [&](FlyingIndigenousAI& a) {
            a.m_alternateType = String(c.alternate);
        });
        ground->SetAlertLevel(3);
        // Pending deletions run first, so that a form that was made and then rejected is out of
        // the list before it is checked.
        world.level.ProcessDeleteList();
        EXPECT_EQ(FlyingIndigenousAI::GetFirst(), ground) << c.what;
        EXPECT_EQ(ground->GetNext(), nullptr) << c.what;
        EXPECT_FALSE(ground->deletePending) << c.what;
        EXPECT_STREQ(ground->GetCurrentBehaviourName(), "Flee") << c.what;
    }
}

TEST(FlyingAnimals, TheFlightAreaComesByMessageAndGivesPointsInsideItsBox)
{
    SeedRandom(9);
    World world;
    FlyingIndigenousAI* bird = Flyer(world, {0, 10, 0});
    Actor* box = AnimalTest::Volume(world, {10, 20, 0}, {8, 4, 16});
    auto* stranger = world.Add(new Actor("stranger", "Thing", ""), Vec3{0, 0, 0});
    EXPECT_EQ(bird->UpdateFlight(0.1f), 0) << "without a flight area it waits";
    // The message has no data; its sender is the area. Here that is a plain actor without the
    // volume category, so the bird still has none.
    stranger->SendMessage(bird, FlyingIndigenousAI::kMessageFlightArea, nullptr, 0);
    EXPECT_EQ(bird->GetFlightArea(), nullptr) << "only a volume is taken";
    box->SendMessage(bird, FlyingIndigenousAI::kMessageFlightArea, nullptr, 0);
    ASSERT_EQ(bird->GetFlightArea(), box);
    for (int32_t i = 0; i < 20; ++i) {
        bird->PickFlightPoint();
        // Half of the half extents (4, 2, 8) round the centre.
        EXPECT_LE(Fabs(bird->m_goalPoint.x - 10.0f), 2.0f);
        EXPECT_LE(Fabs(bird->m_goalPoint.y - 20.0f), 1.0f);
        EXPECT_LE(Fabs(bird->m_goalPoint.z), 4.0f);
    }
    EXPECT_EQ(bird->m_hasFlightPoint, 1);

    // A first primitive that is no box gives no point.
    Actor* ball = AnimalTest::Volume(world, {50, 50, 50}, {1, 1, 1});
    ball->collisionShapes->DeleteAll();
    ball->collisionShapes->AddSphere(3.0f);
    bird->SetFlightArea(ball);
    // The earlier points lie within 2 of x = 10 and the ball stands at x = 50, so an unchanged x
    // shows that nothing was drawn from the ball.
    const Vec3 kept = bird->m_goalPoint;
    bird->PickFlightPoint();
    EXPECT_FLOAT_EQ(bird->m_goalPoint.x, kept.x);
}

TEST(FlyingAnimals, InFlightANewPointComesBelowTwoFromTheGoalOrWhenItsTimeIsUpAndHoveringBirdsThenHover)
{
    SeedRandom(4);
    World world;
    // Points within (2, 1, 2) of (0, 50, 0), far from the birds.
    Actor* area = AnimalTest::Volume(world, {0, 50, 0}, {8, 4, 8});
    struct Case {
        const char* what;
        int32_t hover;
        float goalDistance;
        bool timeUp;
        bool newPoint;
    };
    const Case cases[] = {
        {"far and in time: flies on", 1, 10.0f, false, false},
        {"exactly 2 from its point: flies on", 1, 2.0f, false, false},
        {"below 2 from its point", 0, 1.5f, false, true},
        {"its time is up", 0, 10.0f, true, true},
        {"below 2 from its point, a hovering bird", 2, 1.5f, false, true},
        {"its time is up, a hovering bird", 1, 10.0f, true, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 100.0f;
        FlyingIndigenousAI* bird = Flyer(world, {x, 10, 0});
        bird->m_flyingHover = c.hover;
        bird->SetFlightArea(area);
        bird->ForceBehaviour(EnemyAI::kDoNothing);
        bird->SetMode0(FlyingIndigenousAI::kGlide);
        bird->m_hasFlightPoint = 0;
        EXPECT_EQ(bird->UpdateFlight(0.1f), 1) << c.what;
        EXPECT_EQ(bird->m_hasFlightPoint, 1) << "the first update picks a point";
        EXPECT_GE(bird->m_flightPointInterval, 4.0f);
        EXPECT_LE(bird->m_flightPointInterval, 10.0f);
        // The first pick still counts the step, leaving 0.1; a later pick leaves the time at 0, as
        // checked below.
        EXPECT_FLOAT_EQ(bird->m_flightTime, 0.1f);
        EXPECT_LE((bird->m_goalPoint - Vec3{0, 50, 0}).Length(), 3.0f);
        EXPECT_STRNE(bird->GetModeName(), "Hover") << "no hover at the first point";

        // Set level along x so that the distance is exact: the bound is strict, and at exactly 2
        // the bird keeps its point.
        const Vec3 goal = bird->position + Vec3{c.goalDistance, 0.0f, 0.0f};
        bird->SetMoveGoal(goal);
        // With the time up, the step takes it from 0.05 below the interval to 0.05 above.
        // Otherwise it goes from 1.0 to 1.1, well short of the shortest interval of 4.
        bird->m_flightTime = c.timeUp ? bird->m_flightPointInterval - 0.05f : 1.0f;
        bird->UpdateFlight(0.1f);
        if (c.newPoint) {
            EXPECT_EQ(bird->m_flightTime, 0.0f) << c.what;
            EXPECT_LE((bird->m_goalPoint - Vec3{0, 50, 0}).Length(), 3.0f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(bird->m_flightTime, 1.1f) << c.what;
            EXPECT_EQ(bird->m_goalPoint.x, goal.x) << c.what;
        }
        // Hover needs both a new point and a non-zero m_flyingHover, so a hovering bird that flies
        // on must not hover either.
        EXPECT_EQ(std::string(bird->GetModeName()) == "Hover", c.newPoint && c.hover != 0) << c.what;
    }
}

// The hover time depends on m_flyingHover: 2 s for 1 and 5 s for 2, while 7 ends it within three
// frames. For 1 the mode is checked after 18 frames, still Hover, and after 21, Flap, so the
// change may fall a frame either side of 20.
TEST(FlyingAnimals, ItHoversAtEachNewPointForItsTimeThenFlaps)
{
    World world;
    struct Case {
        int32_t hover;
        int32_t framesBeforeFlap;  // at 0.1 s a frame
    };
    for (const Case& c : {Case{1, 20}, Case{2, 50}, Case{7, 0}}) {
        FlyingIndigenousAI* bird = Flyer(world, {0, 10, 0});
        bird->m_flyingHover = c.hover;
        bird->ForceBehaviour(EnemyAI::kDoNothing);
        bird->SetMode0(FlyingIndigenousAI::kHover);
        bird->GetPhysicsBody()->velocity = Vec3{0, 0, -5};
        if (c.framesBeforeFlap > 0) {
            Frames(world, c.framesBeforeFlap - 2, 0.1f);
            EXPECT_STREQ(bird->GetModeName(), "Hover") << c.hover;
            EXPECT_LT(Fabs(bird->GetVelocity().z), 5.0f) << "slowing to a stop";
        }
        Frames(world, 3, 0.1f);
        EXPECT_STREQ(bird->GetModeName(), "Flap") << c.hover;
    }
}

// Strengths 1, 2 and 3 push by 0.25, 0.5 and 1. With 0 and 4 the bird gets no push, yet Perturb
// still returns 1, so the result does not tell whether it moved.
TEST(FlyingAnimals, PushesByStrength)
{
    SeedRandom(2);
    World world;
    FlyingIndigenousAI* bird = Flyer(world, {0, 10, 0});
    for (int32_t strength : {0, 1, 2, 3, 4}) {
        bird->m_flyingPerturb = strength;
        bird->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
        EXPECT_EQ(bird->Perturb(), 1);
        const float expected = strength == 1 ? 0.25f : strength == 2 ? 0.5f : strength == 3 ? 1.0f : 0.0f;
        EXPECT_NEAR(bird->GetVelocity().Length(), expected, 1e-4f) << strength;
        // Within 60 degrees of level.
        EXPECT_LE(Fabs(bird->GetVelocity().y), expected * 0.8661f + 1e-5f) << strength;
    }
    // Two birds closer than 0.01 do not count each other; at 0.5 they part.
    FlyingIndigenousAI* twin = Flyer(world, {0.005f, 10, 0});
    bird->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    bird->Separate();
    EXPECT_FLOAT_EQ(bird->GetVelocity().Length(), 0.0f);
    // The velocity is still zero from the check before. The twin is on the +x side, so the bird is
    // pushed toward -x.
    twin->SetPosition(Vec3{0.5f, 10, 0});
    bird->Separate();
    EXPECT_NEAR(bird->GetVelocity().x, -0.25f, 1e-5f);
}

TEST(FlyingAnimals, WanderingItFadesAfterTenSecondsAndIsGoneAfterTwelveAndADeadBirdFalls)
{
    World world;
    FlyingIndigenousAI* bird = Flyer(world, {0, 10, 0});
    bird->ForceBehaviour(EnemyAI::kWander);
    const Vec3 goal = bird->m_goalPoint - bird->position;
    EXPECT_LE(Fabs(goal.x), 4.0f);
    EXPECT_LE(Fabs(goal.y), 4.0f);
    // 99 frames are 9.9 s, just short of the fade; 10 more make 10.9 s, when it has begun but the
    // bird still lives.
    Frames(world, 99, 0.1f);
    EXPECT_FLOAT_EQ(bird->GetAlpha(), 1.0f);
    Frames(world, 10, 0.1f);
    EXPECT_LT(bird->GetAlpha(), 0.95f);
    EXPECT_FALSE(bird->IsDead());
    // Past 12 seconds it dies into Limbo, which removes it.
    ActorRef watched;
    // The bird is deleted inside the loop, so the plain pointer must not be used after it; the
    // reference reads null once the actor is gone.
    watched.Set(bird);
    int32_t frames = 0;
    // The 11 frames expected here follow 109 earlier ones, which makes 120 frames, or 12 s. The
    // bound of 30 ends the loop if the bird stays.
    while (watched.Get() && frames < 30) {
        Frames(world, 1, 0.1f);
        ++frames;
    }
    EXPECT_EQ(watched.Get(), nullptr);
    EXPECT_EQ(frames, 11) << "gone in the frame that passes 12 seconds";

    FlyingIndigenousAI* falling = Flyer(world, {5, 10, 0});
    falling->SetMode0(FlyingIndigenousAI::kGlide);
    EXPECT_EQ(falling->GetGravity(), 0.0f);
    falling->ForceBehaviour(EnemyAI::kDoNothing);
    // Death switches gravity back on, which the flight state had turned off; without it the corpse
    // would hang in the air.
    falling->SetMode0(EnemyAI::kDeath);
    EXPECT_EQ(falling->GetGravity(), 1.0f);
}

// Each format is written, loaded through the factory and compared with the values that the
// KeysEvery lists hold, so those lists and the numbers here must change together.
TEST(FlyingAnimals, EveryKeyOfTheBirdAndTheHerdIsReadFromTextAndBinaryTypes)
{
    World world;
    for (bool binary : {false, true}) {
        Tools::ActorTypeDescription bird;
        bird.name = binary ? "$/types/bird-b.atr" : "$/types/bird-t.atr";
        bird.code = "FlyingIndigenousAI";
        bird.hasVariables = true;
        bird.variables = Tools::FlyingIndigenousKeysEvery();
        Tools::ActorTypeDescription herd;
        herd.name = binary ? "$/types/herd-b.atr" : "$/types/herd-t.atr";
        herd.code = "GroupAnimalAI";
        herd.hasVariables = true;
        herd.variables = Tools::GroupAnimalKeysEvery();
        for (const Tools::ActorTypeDescription& type : {bird, herd}) {
            // The type name starts with "$/", while Write takes a path relative to the world's
            // directory: substr(2) turns "$/types/bird-t.atr" into "types/bird-t.atr".
            if (binary)
                world.dir.Write(type.name.substr(2), Tools::ActorTypeBinary({type}));
            else
                world.dir.Write(type.name.substr(2), Tools::ActorTypeText({type}));
        }
        auto* flying = AnimalTest::FromType<FlyingIndigenousAI>(world, bird.name, {0, 10, 0});
        ASSERT_NE(flying, nullptr) << binary;
        EXPECT_STREQ(flying->m_alternateType.CStr(), "$/types/bird-flying.atr");
        EXPECT_EQ(flying->m_birdForm, 1);
        EXPECT_FLOAT_EQ(flying->m_flightSpeed, 6.5f);
        EXPECT_EQ(flying->m_flyingHover, 1);
        EXPECT_EQ(flying->m_flyingPerturb, 2);
        EXPECT_EQ(flying->m_flapBehavior, 3);
        auto* member = AnimalTest::FromType<GroupAnimalAI>(world, herd.name, {0, 0, 0});
        ASSERT_NE(member, nullptr) << binary;
        EXPECT_STREQ(member->m_groupName.CStr(), "grazers");
        EXPECT_EQ(member->m_minNumbers, 3);
        EXPECT_EQ(member->m_groupAttack, 1);
    }
}
