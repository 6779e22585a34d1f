/*
 * Drives the platform, bounce and spin components of actors through their property keys and frame
 * updates. Most tests build an actor from text keys, place it in a shared level, attach or throw a
 * rider at it and step it by hand, then read positions, rotation channels, component fields and
 * the causes it fired. Keys have to be read and the position set before the actor is initialised,
 * and the level stands still unless a test updates an actor itself. Bounce results come from a
 * table run over the same fixture, and the spin inertia is also exercised without an actor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Components/AxisSpin.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Components/SpinComponent.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

// Radians in one degree. The rotation channels read here are in degrees and the component fields
// in radians, so tests multiply to get radians and divide to get degrees.
constexpr float kDegrees = 0.017453292f;

// Keeps the number of every cause fired and passes the cause on, so the base class reacts as usual
// while the tests count.
class CauseActor : public Actor {
public:
    explicit CauseActor(const char* name) : Actor(name, "Test", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        causes.push_back(id);
        Actor::FireCause(id, other, argument);
    }
    int32_t Count(int32_t id) const { return int32_t(std::count(causes.begin(), causes.end(), id)); }
    std::vector<int32_t> causes;
};

// The level is the last member and so is destroyed first, while the game and the services still
// exist. Tests hand their actors to it and do not delete them.
class Components : public ::testing::Test {
protected:
    // Builds an actor in a fixed order: keys, position, level, Initialise. The position has to be
    // there before Initialise because a platform takes its start and rest places from it. Each key
    // must be accepted by the reader, even where the component is thrown away afterwards for want
    // of a kind.
    CauseActor* Make(const char* name, const std::vector<PropertyNode>& keys, const Vec3& position = {0, 0, 0})
    {
        CauseActor* actor = new CauseActor(name);
        for (const PropertyNode& key : keys) {
            EntryReader entry(Form::Text, key);
            EXPECT_TRUE(actor->ReadProperty(entry.Reader())) << key.Key();
        }
        actor->position = position;
        level.AddActor(actor, nullptr);
        actor->Initialise();
        return actor;
    }
    // Only creates the body and places it. Riding begins when a test calls SetRideTarget. Asking
    // for the physics body here guarantees that later code can write to physics directly.
    Actor* Rider(float mass, const Vec3& position, uint32_t category = 0)
    {
        Actor* rider = new Actor("rider", "Test", "");
        rider->category = category;
        rider->position = position;
        rider->GetPhysicsBody()->SetMass(mass);
        level.AddActor(rider, nullptr);
        return rider;
    }
    // Steps this one actor and nothing else, so riders stay where they were put and the elapsed
    // time is frames x dt.
    static void Run(Actor* actor, int frames, float dt)
    {
        for (int i = 0; i < frames; ++i)
            actor->Update(dt);
    }

    ServicesScope services;
    TestGame game;
    Level level{"components"};
};

} // namespace

// ---- The platform ----

TEST_F(Components, PlatformReadsItsKeysWithTheirRules)
{
    // A mass without any sag or tip type describes no platform.
    CauseActor* none = Make("none", {PropertyNode::Float("SagMass", 100.0f)});
    EXPECT_TRUE(!none->extras || !none->extras->platform);  // taken, not kept

    // Mixes converted, plain and missing values: the times are left out on purpose to check their
    // default of 1.
    CauseActor* platform = Make("p", {PropertyNode::Int("TipTypeZ", 2), PropertyNode::Float("MaxTipZ1", 90.0f),
                                      PropertyNode::Float("TipTorqueZ", 3.0f), PropertyNode::Float("SagMinS", 2.0f),
                                      PropertyNode::Int("ap_ec", 3), PropertyNode::Int("SagDOM", 1)},
                                 Vec3{1, 2, 3});
    ASSERT_TRUE(platform->extras && platform->extras->platform);
    const PlatformComponent& c = *platform->extras->platform;
    // 90 degrees in the key becomes half pi in the component.
    EXPECT_NEAR(c.tipZ.maxTip1, kHalfPi, 1e-6f);
    // The key counts in hundreds: 3.0 is stored as 300.
    EXPECT_EQ(c.tipZ.fullTorque, 300.0f);
    EXPECT_EQ(c.tipZ.time, 1.0f);
    EXPECT_EQ(c.tipX.time, 1.0f);
    EXPECT_EQ(c.sag.time, 1.0f);
    // SagMinS is what puts the sag into state 1; a platform without that key rests in state 0.
    EXPECT_EQ(c.sag.state, 1);  // locked until a hard landing
    EXPECT_EQ(c.embarkControl, 3u);
    EXPECT_EQ(c.sag.dom, 1u);
    EXPECT_EQ(c.startPosition.y, 2.0f);
    EXPECT_EQ(c.restPosition.z, 3.0f);
}

// The target grows with the load and stops at MaxSag: 50 of 100 gives 0.5 x 1.0 = 0.5, 300 of 100
// is cut to 1.0, and a rider without mass gives 0.
TEST_F(Components, SagTargetsUnderRidersOfGivenMasses)
{
    struct Case {
        float mass;
        float target;
    } cases[] = {{50.0f, 0.5f}, {300.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        CauseActor* platform = Make("p", {PropertyNode::Int("SagType", 1), PropertyNode::Float("MaxSag", 1.0f),
                                          PropertyNode::Float("SagMass", 100.0f)},
                                     Vec3{0, 10, 0});
        Actor* rider = Rider(c.mass, Vec3{0, 11, 0});
        rider->SetRideTarget(platform);
        // Five seconds, long enough for the sag to arrive at its target with the default time of
        // 1.
        Run(platform, 20, 0.25f);
        EXPECT_FLOAT_EQ(platform->extras->platform->sag.target, c.target) << c.mass;
        // The sag is measured downward from the start height of 10, so a target of 0.5 leaves the
        // platform at 9.5.
        EXPECT_FLOAT_EQ(platform->position.y, 10.0f - c.target) << c.mass;
    }
}

// Goes down, waits, rises and goes down again. The speeds follow from the keys: MaxSag / SagTime =
// 1 / 2 on the way down and MaxSag / SagRT = 1 / 0.5 on the way up. No SagMass is given, so the
// rider causes the full sag.
TEST_F(Components, SagSpeedStopAndReturn)
{
    CauseActor* platform = Make("p", {PropertyNode::Int("SagType", 1), PropertyNode::Float("SagTime", 2.0f),
                                      PropertyNode::Float("MaxSag", 1.0f), PropertyNode::Float("SagRD", 1.0f),
                                      PropertyNode::Float("SagRT", 0.5f)},
                                 Vec3{0, 5, 0});
    const PlatformComponent::Sag& sag = platform->extras->platform->sag;
    Actor* rider = Rider(80.0f, Vec3{0, 6, 0});
    rider->SetRideTarget(platform);
    Run(platform, 4, 0.25f);
    EXPECT_FLOAT_EQ(sag.current, 0.5f);  // 0.5 per second
    // Two more seconds at 0.5 per second would lead to 1.5, so the exact stop at 1.0 is really
    // tested.
    Run(platform, 8, 0.25f);
    EXPECT_EQ(sag.current, 1.0f);  // stopped exactly at the target
    EXPECT_EQ(platform->Count(CauseId::Platform), 1);
    EXPECT_FLOAT_EQ(platform->position.y, 4.0f);

    rider->SetRideTarget(nullptr);
    Run(platform, 4, 0.25f);  // waits one second at its depth
    EXPECT_EQ(sag.current, 1.0f);
    Run(platform, 1, 0.25f);  // then rises at 1 / 0.5 per second
    // A single frame at 2 per second: 1.0 - 2 x 0.25 = 0.5.
    EXPECT_FLOAT_EQ(sag.current, 0.5f);
    Run(platform, 3, 0.25f);
    EXPECT_EQ(sag.current, 0.0f);
    // Back at the top without a minimum landing speed, the sag returns to state 0, ready for the
    // next rider.
    EXPECT_EQ(sag.state, 0);
    EXPECT_FLOAT_EQ(platform->position.y, 5.0f);
    rider->SetRideTarget(platform);
    Run(platform, 12, 0.25f);
    // The second way down adds one. The arrival at the top in between added none, or the count
    // would be 3.
    EXPECT_EQ(platform->Count(CauseId::Platform), 2);  // once per settling

    // Without a return time it stays down.
    CauseActor* stays = Make("stays", {PropertyNode::Int("SagType", 1), PropertyNode::Float("MaxSag", 1.0f)});
    Actor* other = Rider(80.0f, Vec3{0, 1, 0});
    other->SetRideTarget(stays);
    Run(stays, 8, 0.25f);
    other->SetRideTarget(nullptr);
    Run(stays, 20, 0.25f);
    EXPECT_EQ(stays->extras->platform->sag.current, 1.0f);
}

// Type 2 speeds up as it sinks and overshoots by OverSag, 1.0 + 0.5 = 1.5, before it comes back to
// rest at the target.
TEST_F(Components, OverSagAndAcceleratingSag)
{
    CauseActor* platform = Make("p", {PropertyNode::Int("SagType", 2), PropertyNode::Float("MaxSag", 1.0f),
                                      PropertyNode::Float("OverSag", 0.5f)});
    const PlatformComponent::Sag& sag = platform->extras->platform->sag;
    Actor* rider = Rider(80.0f, Vec3{0, 1, 0});
    rider->SetRideTarget(platform);
    float deepest = 0.0f;
    std::vector<float> steps;
    float before = 0.0f;
    for (int i = 0; i < 40; ++i) {
        platform->Update(0.1f);
        deepest = std::max(deepest, sag.current);
        // Keeps the way covered in each frame. Two steps from the start of the descent are
        // compared, before the overshoot turns the direction round.
        steps.push_back(sag.current - before);
        before = sag.current;
    }
    EXPECT_FLOAT_EQ(deepest, 1.5f);  // down to the target plus the over-sag
    EXPECT_GT(steps[2], steps[1]);   // speeding up
    EXPECT_FLOAT_EQ(sag.current, 1.0f);
    // The state of a sag that has settled under its rider.
    EXPECT_EQ(sag.state, 3);
}

// One landing below and one above the limit of 3. At 2 the platform stays locked at 0, at 4 it
// sinks all the way.
TEST_F(Components, HardLandingUnlocksTheSag)
{
    for (float speed : {2.0f, 4.0f}) {
        CauseActor* platform = Make("p", {PropertyNode::Int("SagType", 1), PropertyNode::Float("MaxSag", 1.0f),
                                          PropertyNode::Float("SagMinS", 3.0f)});
        Actor* rider = Rider(80.0f, Vec3{0, 1, 0});
        // The landing speed is read from the velocity before the contact, and down is negative. It
        // has to be set before OnEmbarkedBy, which judges the landing.
        rider->previousVelocity = Vec3{0.0f, -speed, 0.0f};
        rider->SetRideTarget(platform);
        platform->OnEmbarkedBy(rider);
        Run(platform, 8, 0.25f);
        EXPECT_EQ(platform->extras->platform->sag.current, speed >= 3.0f ? 1.0f : 0.0f) << speed;
    }
}

// A hard landing opens the sag for one stay. After the return the state is 1 and not 0, so the
// soft landing at 2 that follows must not move the platform.
TEST_F(Components, TheSagLocksAgainOnceBackUp)
{
    CauseActor* platform = Make("p", {PropertyNode::Int("SagType", 1), PropertyNode::Float("MaxSag", 1.0f),
                                      PropertyNode::Float("SagMinS", 3.0f), PropertyNode::Float("SagRT", 0.5f)});
    const PlatformComponent::Sag& sag = platform->extras->platform->sag;
    Actor* rider = Rider(80.0f, Vec3{0, 1, 0});
    rider->previousVelocity = Vec3{0.0f, -4.0f, 0.0f};
    rider->SetRideTarget(platform);
    platform->OnEmbarkedBy(rider);
    Run(platform, 8, 0.25f);
    EXPECT_EQ(sag.current, 1.0f);
    rider->SetRideTarget(nullptr);
    Run(platform, 8, 0.25f);
    EXPECT_EQ(sag.current, 0.0f);
    EXPECT_EQ(sag.state, 1);  // locked until the next hard landing

    rider->previousVelocity = Vec3{0.0f, -2.0f, 0.0f};
    rider->SetRideTarget(platform);
    platform->OnEmbarkedBy(rider);
    Run(platform, 8, 0.25f);
    EXPECT_EQ(sag.current, 0.0f);
}

// A rider beside the centre tips the platform about Z, and a place at positive X gives a negative
// angle. With a mass of 2 at distance 2 the torque is 2 x 2 x 9.8 = 39.2 of the full 100, so the
// angle is 0.392 x 10 = 3.92 degrees. A mass of 10 would give 196 and is held at the 10 degrees of
// the limit.
TEST_F(Components, TipUnderOffCentreRiders)
{
    struct Case {
        float mass;
        float x;
        float expectedDegrees;  // the tip about Z
    } cases[] = {{10.0f, 2.0f, -10.0f}, {2.0f, 2.0f, -3.92f}, {2.0f, -2.0f, 3.92f}, {10.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // The keys named X govern riders displaced along X, although the resulting turn is read
        // from channel 9.
        CauseActor* platform =
            Make("p", {PropertyNode::Int("TipTypeX", 1), PropertyNode::Float("MaxTipX1", 10.0f),
                       PropertyNode::Float("MaxTipX2", 10.0f), PropertyNode::Float("TipTorqueX", 1.0f),
                       PropertyNode::Float("TipRTX", 0.5f), PropertyNode::Float("TipRDX", 0.25f)});
        Actor* rider = Rider(c.mass, Vec3{c.x, 0.0f, 0.0f});
        rider->SetRideTarget(platform);
        Run(platform, 30, 0.1f);
        EXPECT_NEAR(GetActorChannel(platform, 9), c.expectedDegrees, 0.1f) << c.mass << " at " << c.x;
        // No rider is displaced along Z, so channel 7 has to stay level.
        EXPECT_NEAR(GetActorChannel(platform, 7), 0.0f, 0.01f);
        // The rest delay of 0.25 and the return time of 0.5 both fit well into the three seconds
        // that follow.
        rider->SetRideTarget(nullptr);
        Run(platform, 30, 0.1f);
        EXPECT_NEAR(GetActorChannel(platform, 9), 0.0f, 0.01f) << "back level";
    }
}

// Covers who triggers an action, the delay of the disembark action with its cancellation, and the
// reset of a held platform.
TEST_F(Components, EmbarkAndDisembarkActions)
{
    CauseActor* platform = Make("p", {PropertyNode::Int("Embarks", 1), PropertyNode::Int("Disembarks", 1),
                                      PropertyNode::Float("DisembarkDelay", 0.5f), PropertyNode::Int("ap_ec", 2)});
    EXPECT_EQ(platform->on, 0);
    Actor* crate = Rider(10.0f, Vec3{0, 1, 0});
    platform->OnEmbarkedBy(crate);
    EXPECT_EQ(platform->on, 0);  // not a player
    Actor* player = Rider(10.0f, Vec3{0, 1, 0}, Actor::kCategoryPlayer);
    platform->OnEmbarkedBy(player);
    EXPECT_EQ(platform->on, 1);
    EXPECT_EQ(platform->Count(CauseId::TurnedOn), 1);

    platform->OnDisembarkedBy(player);
    // 0.25 of the delay of 0.5 has passed, so the turning off has to wait.
    Run(platform, 1, 0.25f);
    EXPECT_EQ(platform->on, 1);  // pending
    platform->OnEmbarkedBy(player);  // cancels the pending disembark action
    // A whole second without a change shows that the action was cancelled and not merely put off.
    Run(platform, 4, 0.25f);
    EXPECT_EQ(platform->on, 1);
    platform->OnDisembarkedBy(player);
    // Two steps of 0.25 reach the delay exactly, and that is enough to run the action.
    Run(platform, 2, 0.25f);
    EXPECT_EQ(platform->on, 0);

    // Reset puts a platform back at its start and holds it again when it was held.
    CauseActor* held = Make("held", {PropertyNode::Int("Embarks", 4), PropertyNode::Float("Hold", -1.0f)},
                            Vec3{3, 0, 0});
    ASSERT_TRUE(held->IsHeld());
    // Released and moved away first, so that both the place and the hold must come from the reset.
    held->Release();
    held->position = Vec3{9, 9, 9};
    held->OnEmbarkedBy(player);
    EXPECT_EQ(held->position.x, 3.0f);
    EXPECT_TRUE(held->IsHeld());
}

// Each action code of either side, run at once by a player: what it does to
// a held platform that has been moved away from its start.
TEST_F(Components, EveryEmbarkAndDisembarkActionCode)
{
    // What an action should leave behind, kept apart from the codes because the two sides number
    // the same effects differently: code 1 turns on when embarking and off when disembarking.
    enum Effect { kNothing, kOn, kOff, kReleased, kReset };
    struct Case {
        const char* key;
        int32_t code;
        Effect effect;
    } cases[] = {
        {"Embarks", 1, kOn},     {"Embarks", 2, kOff},       {"Embarks", 3, kReleased},    {"Embarks", 4, kReset},
        {"Embarks", 5, kNothing}, {"Disembarks", 1, kOff},   {"Disembarks", 2, kOn},
        {"Disembarks", 3, kNothing},  // the path follower's first node; there is none
        {"Disembarks", 4, kReleased}, {"Disembarks", 5, kReset},
    };
    Actor* player = Rider(10.0f, Vec3{0, 1, 0}, Actor::kCategoryPlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.code);
        // No disembark delay is given, so the action has already run when OnDisembarkedBy returns.
        // Every platform starts out held, which makes a release visible.
        CauseActor* platform =
            Make("p", {PropertyNode::Int(c.key, c.code), PropertyNode::Float("Hold", -1.0f)}, Vec3{3, 0, 0});
        ASSERT_TRUE(platform->extras && platform->extras->platform);
        ASSERT_TRUE(platform->IsHeld());
        // Off before an action that turns on, on before any other.
        if (c.effect == kOn)
            platform->TurnOff();
        else
            platform->TurnOn();
        uint8_t onBefore = platform->on;
        platform->position = Vec3{9, 9, 9};
        if (std::string(c.key) == "Embarks")
            platform->OnEmbarkedBy(player);
        else
            platform->OnDisembarkedBy(player);
        // For a reset the on state is not compared at all; the other actions must leave it as it
        // was.
        if (c.effect == kOn || c.effect == kOff) {
            EXPECT_EQ(platform->on, c.effect == kOn ? 1 : 0);
        } else if (c.effect != kReset) {
            EXPECT_EQ(platform->on, onBefore);
        }
        EXPECT_EQ(platform->IsHeld(), c.effect != kReleased);
        // 3 is the start and 9 the place it was moved to, so the X coordinate tells whether the
        // platform was put back.
        EXPECT_EQ(platform->position.x, c.effect == kReset ? 3.0f : 9.0f);
    }
}

// The causes of entering and embarking wait for a live actor; its entry
// damage and its platform's embark action do not.
TEST_F(Components, EnteringAndEmbarkingOfADeadActor)
{
    // Runs the same entry for a live and a dead trap. The number of causes differs, while the
    // health of the player and the on state must come out the same.
    for (bool alive : {true, false}) {
        CauseActor* trap = Make("trap", {PropertyNode::Int("ad_ty", Actor::kCategoryPlayer),
                                         PropertyNode::Float("ad_ed", 20.0f), PropertyNode::Int("Embarks", 1)});
        ASSERT_TRUE(trap->extras && trap->extras->damage && trap->extras->platform);
        // Set after Make, so the trap is initialised in the same way in both rounds.
        trap->SetAlive(alive);
        Actor* player = Rider(10.0f, Vec3{0, 1, 0}, Actor::kCategoryPlayer);
        player->SetMaxHealth(100.0f);
        player->SetHealth(100.0f, false, false);
        trap->OnEntered(player);
        trap->OnEmbarkedBy(player);
        int fired = alive ? 1 : 0;
        EXPECT_EQ(trap->Count(CauseId::Entered), fired) << alive;
        EXPECT_EQ(trap->Count(CauseId::EnteredByPlayerWith), fired) << alive;
        EXPECT_EQ(trap->Count(CauseId::EmbarkedBy), fired) << alive;
        // The entry damage of 20 is taken from 100 even when the trap is dead.
        EXPECT_EQ(player->GetHealth(), 80.0f) << alive;
        EXPECT_EQ(trap->on, 1) << alive;
    }
}

// ---- Bounce ----

namespace {

// One row: the keys of the pad, the mass, speed and place of the player, and the speed expected
// after a single touch.
struct BounceCase {
    const char* name;
    std::vector<PropertyNode> keys;
    float mass;
    Vec3 velocity;
    Vec3 otherPosition;
    Vec3 expected;
};

// googletest finds this overload through the namespace of BounceCase and prints the row's name in
// its messages. It must stay in that namespace, or the printer falls back on a dump of the bytes.
void PrintTo(const BounceCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes over Make and Rider from the component fixture and adds the row as a parameter.
class Bounces : public Components, public ::testing::WithParamInterface<BounceCase> {};

} // namespace

// Touches the pad once without a contact record, so the rows cover directions that do not come
// from a contact. The other actor is a player because that is the category a pad bounces by
// default.
TEST_P(Bounces, Frames)
{
    const BounceCase& c = GetParam();
    CauseActor* pad = Make("pad", c.keys);
    ASSERT_TRUE(pad->extras && pad->extras->bounce);
    Actor* player = Rider(c.mass, c.otherPosition, Actor::kCategoryPlayer);
    player->physics->velocity = c.velocity;
    EXPECT_TRUE(pad->extras->bounce->Touch(pad, player, nullptr));
    EXPECT_NEAR(player->physics->velocity.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(player->physics->velocity.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(player->physics->velocity.z, c.expected.z, 1e-4f);
}

// An adjust factor of 0 drops the old speed, so -30 becomes 10. By mass, 5 counts as 500: 500 / 50
// = 10, and -7 + 10 = 3; mass 0 changes nothing. The axis limit keeps the sign, -9 to -4. The
// overall limit scales the vector: (3, 4, 12) has length 13 and is multiplied by 5 / 13. Toward
// (3, 4, 0) the speed 10 gives (6, 8, 0), or (10, 0, 0) with the height left out. Without a
// direction between the two, Z is used. In the last row the second rule cuts the first one's 10 to
// 6.
INSTANTIATE_TEST_SUITE_P(
    Table, Bounces,
    ::testing::Values(
        BounceCase{"SetVerticalSpeed",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Float("BounceY", 10.0f),
                    PropertyNode::Float("BounceAdjustY", 0.0f)},
                   50.0f, {1, -30, 0}, {0, 1, 0}, {1, 10, 0}},
        BounceCase{"ImpulseByMass",
                   {PropertyNode::Int("BounceKind", 3), PropertyNode::Float("BounceY", 5.0f)},
                   50.0f, {0, -7, 0}, {0, 1, 0}, {0, 3, 0}},
        BounceCase{"ImpulseWithoutMass",
                   {PropertyNode::Int("BounceKind", 3), PropertyNode::Float("BounceY", 5.0f)},
                   0.0f, {0, -7, 0}, {0, 1, 0}, {0, -7, 0}},
        BounceCase{"AxisLimit",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Float("BounceMaxSpeedY", 4.0f)},
                   50.0f, {0, -9, 0}, {0, 1, 0}, {0, -4, 0}},
        BounceCase{"OverallLimit",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Float("BounceMaxSpeed", 5.0f)},
                   50.0f, {3, 4, 12}, {0, 1, 0}, {15.0f / 13.0f, 20.0f / 13.0f, 60.0f / 13.0f}},
        BounceCase{"TowardTheOther",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Int("BounceRelativeTo", 3),
                    PropertyNode::Float("BounceZ", 10.0f)},
                   50.0f, {0, 0, 0}, {3, 4, 0}, {6, 8, 0}},
        BounceCase{"TowardTheOtherFlat",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Int("BounceRelativeTo", 4),
                    PropertyNode::Float("BounceZ", 10.0f)},
                   50.0f, {0, 0, 0}, {3, 4, 0}, {10, 0, 0}},
        BounceCase{"OnTheSameSpot",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Int("BounceRelativeTo", 3),
                    PropertyNode::Float("BounceZ", 10.0f)},
                   50.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}},
        BounceCase{"NoFrame",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Int("BounceRelativeTo", 5),
                    PropertyNode::Float("BounceZ", 10.0f)},
                   50.0f, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
        BounceCase{"SecondRuleAfterTheFirst",
                   {PropertyNode::Int("BounceKind", 2), PropertyNode::Float("BounceY", 10.0f),
                    PropertyNode::Float("BounceAdjustY", 0.0f), PropertyNode::Int("BounceKind2", 2),
                    PropertyNode::Float("BounceMaxSpeedY2", 6.0f)},
                   50.0f, {0, -3, 0}, {0, 1, 0}, {0, 6, 0}}),
    [](const ::testing::TestParamInfo<BounceCase>& info) { return std::string(info.param.name); });

// Checks the reasons for a refusal first and the recharge afterwards. The refusals must not start
// the recharge, or the pad would not be ready for the first real bounce.
TEST_F(Components, BounceRulesOfWhoAndWhen)
{
    // A second rule without a first one makes no bounce component.
    CauseActor* onlySecond = Make("second", {PropertyNode::Int("BounceKind2", 2)});
    EXPECT_TRUE(!onlySecond->extras || !onlySecond->extras->bounce);

    // A pad of kind 1 pushes for the length of a frame, so the frame time enters the result: 4 x
    // 0.5 = 2.
    game.frameTime = 0.5f;
    CauseActor* pad = Make("pad", {PropertyNode::Int("BounceKind", 1), PropertyNode::Float("BounceX", 4.0f),
                                   PropertyNode::Float("Recharge", 1.0f), PropertyNode::Int("BounceNK", 2),
                                   PropertyNode::Float("BounceNP", 5.0f)});
    BounceComponent& bounce = *pad->extras->bounce;
    Actor* crate = Rider(50.0f, Vec3{0, 1, 0}, 1);
    crate->physics->velocity = Vec3{0, -2, 0};
    EXPECT_FALSE(bounce.Touch(pad, crate, nullptr));  // "Bouncees" 8: players only
    EXPECT_EQ(crate->physics->velocity.y, -2.0f);

    Actor* player = Rider(50.0f, Vec3{0, 1, 0}, Actor::kCategoryPlayer);
    player->physics->velocity = Vec3{0, -2, 0};
    // A held player is left alone. The release further down is needed before the same player can
    // be bounced.
    player->Hold(-1.0f);
    EXPECT_FALSE(bounce.Collide(pad, player, nullptr));
    player->Release();
    // A mass this large marks a body that cannot be moved, so the pad refuses it although its
    // category fits.
    Actor* wall = Rider(1e30f, Vec3{0, 1, 0}, Actor::kCategoryPlayer);
    EXPECT_FALSE(bounce.Touch(pad, wall, nullptr));  // immovable

    EXPECT_TRUE(bounce.IsReady());
    EXPECT_TRUE(bounce.Collide(pad, player, nullptr));
    EXPECT_EQ(player->motionRequest.x, 2.0f);  // pushed by 4 for half a second
    // The push goes into the motion request and sets this flag, in contrast to the kinds in the
    // table, which change the velocity.
    EXPECT_EQ(player->impulseThisFrame, 1);
    EXPECT_FALSE(bounce.IsReady());
    // Half of the recharge time of 1.0 is not enough; the next half second makes the pad ready
    // again.
    Run(pad, 1, 0.5f);
    EXPECT_FALSE(bounce.IsReady());
    Run(pad, 1, 0.5f);
    EXPECT_TRUE(bounce.IsReady());

    // The contact's frame: the normal and the reverse of the slide direction.
    CauseActor* ramp = Make("ramp", {PropertyNode::Int("BounceKind", 2), PropertyNode::Int("BounceRelativeTo", 2),
                                     PropertyNode::Float("BounceY", 7.0f), PropertyNode::Float("BounceAdjustY", 0.0f)});
    ContactRecord contact;
    // With the normal pointing straight up, the Y of the rule is the world's Y. The factor of 0
    // drops the old -5 and leaves 7.
    contact.GetNormal() = Vec3{0, 1, 0};
    player->physics->velocity = Vec3{0, -5, 0};
    EXPECT_TRUE(ramp->extras->bounce->Touch(ramp, player, &contact));
    EXPECT_NEAR(player->physics->velocity.y, 7.0f, 1e-4f);
}

// ---- Spin ----

TEST_F(Components, FacingTheMotion)
{
    // A turning speed of 0 makes no spin component.
    CauseActor* none = Make("none", {PropertyNode::Float("SpinAY", 0.0f)});
    EXPECT_TRUE(!none->extras || !none->extras->angularSpin);

    // Turns at up to 180 degrees a second, which makes 18 degrees in a frame of 0.1.
    CauseActor* walker = Make("walker", {PropertyNode::Float("SpinAY", 180.0f)});
    ASSERT_TRUE(walker->extras && walker->extras->angularSpin);
    EXPECT_EQ(walker->extras->angularSpin->faceMotion, 1u);
    walker->motionRequest = Vec3{0, 1, 0};
    walker->Update(0.1f);
    EXPECT_EQ(GetActorChannel(walker, 8), 0.0f);  // vertical motion: no turn
    walker->motionRequest = Vec3{1, 0, 0};
    walker->Update(0.1f);
    EXPECT_NEAR(GetActorChannel(walker, 8), -18.0f, 1e-3f);  // at most 180 x dt
    // The request is given anew for every frame. The turn still missing needs four more frames of
    // 18 degrees, and the remaining ones show that it does not run past -90.
    for (int i = 0; i < 10; ++i) {
        walker->motionRequest = Vec3{1, 0, 0};
        walker->Update(0.1f);
    }
    EXPECT_NEAR(GetActorChannel(walker, 8), -90.0f, 1e-3f);  // settled on the heading
}

// No roll limit is set, yet the roll ends at 170 degrees. SpinAZ is huge so that the turning speed
// cannot be what holds it back.
TEST_F(Components, BankingStopsAtTheRollLimit)
{
    CauseActor* banker = Make("banker", {PropertyNode::Float("SpinAY", 180.0f), PropertyNode::Int("SpinAZT", 1),
                                         PropertyNode::Float("SpinAZF", 10.0f), PropertyNode::Float("SpinAZ", 100000.0f)});
    EXPECT_EQ(banker->extras->angularSpin->rollLimit, 0.0f);
    banker->motionRequest = Vec3{1, 0, 0};
    banker->Update(0.1f);
    EXPECT_NEAR(GetActorChannel(banker, 9), -170.0f, 1e-2f);
}

// The pitch follows the slope of the displacement: one up for one forward is 45 degrees, reached
// in steps of 90 x 0.1 = 9. A limit of 30 stops the climb straight up, while a limit of 0 leaves
// the 45 degrees alone. Without elapsed time nothing turns.
TEST_F(Components, PitchingWithTheVerticalMotion)
{
    struct Case {
        const char* name;
        float limit;  // "SpinAXL"
        Vec3 displacement;
        float firstStep;  // degrees about X after one frame of 0.1 s
        float settled;    // after many frames
    } cases[] = {
        {"level motion", 0.0f, Vec3{0, 0, 1}, 0.0f, 0.0f},
        {"climbing", 0.0f, Vec3{0, 1, 1}, 9.0f, 45.0f},  // at most 90 degrees a second
        {"straight up, limited", 30.0f, Vec3{0, 1, 0}, 9.0f, 30.0f},
        {"no time", 0.0f, Vec3{0, 1, 1}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CauseActor* actor = Make("pitcher", {PropertyNode::Int("SpinAXT", 1), PropertyNode::Float("SpinAX", 90.0f),
                                             PropertyNode::Float("SpinAXL", c.limit)});
        ASSERT_TRUE(actor->extras && actor->extras->angularSpin);
        SpinComponent& spin = *actor->extras->angularSpin;
        float dt = std::string(c.name) == "no time" ? 0.0f : 0.1f;
        // The component is called directly, so the displacement from the table is its whole input
        // and the actor's own motion plays no part.
        spin.Update(actor, dt, c.displacement);
        EXPECT_NEAR(GetActorChannel(actor, 7), c.firstStep, 1e-3f);
        // Five steps of 9 reach 45 degrees; the rest check that the pitch stays there.
        for (int i = 0; i < 20; ++i)
            spin.Update(actor, dt, c.displacement);
        EXPECT_NEAR(GetActorChannel(actor, 7), c.settled, 1e-3f);
    }
}

// Rolling over the ground: a wheel of radius 1 moved 1 along Z in 0.1 s
// with the factor 1 turns at 10 radians a second.
TEST_F(Components, RollingOverTheGround)
{
    struct Case {
        const char* name;
        int32_t rollMode;
        float limit;        // "SpinAXL"
        Vec3 contactPoint;  // below the wheel at the origin
        Vec3 displacement;
        float period;      // the X spin period (roll mode 0)
        Vec3 axis;         // the axis spin (roll mode 2)
        float axisSpeed;
    } cases[] = {
        {"rolling", 0, 0.0f, Vec3{0, -1, 0}, Vec3{0, 0, 1}, kTwoPi / -10.0f, {}, 0.0f},
        {"rolling back", 0, 0.0f, Vec3{0, -1, 0}, Vec3{0, 0, -1}, kTwoPi / 10.0f, {}, 0.0f},
        {"limited", 0, 5.0f, Vec3{0, -1, 0}, Vec3{0, 0, 1}, kTwoPi / -(5.0f * kDegrees), {}, 0.0f},
        {"contact on the X axis", 0, 0.0f, Vec3{1, 0, 0}, Vec3{0, 0, 1}, 0.0f, {}, 0.0f},
        {"free rolling", 2, 0.0f, Vec3{0, -1, 0}, Vec3{0, 0, 1}, 0.0f, Vec3{-1, 0, 0}, -10.0f},
        {"free, along the lever", 2, 0.0f, Vec3{0, -1, 0}, Vec3{0, -1, 0}, 0.0f, Vec3{1, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CauseActor* wheel = Make("wheel", {PropertyNode::Int("SpinAXT", 2), PropertyNode::Float("SpinAX", 1.0f),
                                           PropertyNode::Float("SpinAXL", c.limit),
                                           PropertyNode::Int("SpinAZT", c.rollMode)});
        ASSERT_TRUE(wheel->extras && wheel->extras->angularSpin);
        SpinComponent& spin = *wheel->extras->angularSpin;
        // A mark that no row expects as a result. While it is still 3, the spin has not written
        // the period.
        wheel->GetExtrasFirst()->x = 3.0f;
        // Without a contact recorder the first frame only switches one on.
        ASSERT_FALSE(wheel->IsRecordingContactsSafe());
        spin.Update(wheel, 0.1f, c.displacement);
        ASSERT_TRUE(wheel->IsRecordingContactsSafe());
        EXPECT_EQ(wheel->extras->spinPeriods->x, 3.0f);
        EXPECT_EQ(wheel->extras->axisSpin, nullptr);

        GroundContact* ground = wheel->GetGroundContact();
        // The contact is filled in by hand, as nothing simulates the ground here. It lies below
        // the wheel, beside it on the X axis in one row, where it gives no lever about X and the
        // period becomes 0.
        ground->hasContact = 1;
        ground->point = c.contactPoint;
        ground->normal = Vec3{0, 1, 0};
        spin.Update(wheel, 0.1f, c.displacement);
        if (c.rollMode == 2) {
            EXPECT_EQ(wheel->extras->spinPeriods->x, 3.0f);
            ASSERT_NE(wheel->extras->axisSpin, nullptr);
            EXPECT_NEAR(wheel->extras->axisSpin->speed, c.axisSpeed, 1e-4f);
            // At speed 0 the direction of the axis means nothing, so it is not compared.
            if (c.axisSpeed != 0.0f) {
                const Vec3& axis = wheel->extras->axisSpin->axis;
                EXPECT_NEAR(axis.x, c.axis.x, 1e-6f);
                EXPECT_NEAR(axis.y, c.axis.y, 1e-6f);
                EXPECT_NEAR(axis.z, c.axis.z, 1e-6f);
            }
        } else {
            EXPECT_NEAR(wheel->extras->spinPeriods->x, c.period, 1e-4f);
            EXPECT_EQ(wheel->extras->axisSpin, nullptr);
        }
    }
}

// Goes from a wheel on an actor, with its keys, torque and top speed, to bare components that test
// the spring and the end stops alone.
TEST_F(Components, SpinInertiaKeepsTurningAndIsLimited)
{
    CauseActor* wheel = Make("wheel", {PropertyNode::Float("SpinIX", 0.001f)});
    ASSERT_NE(wheel->spinInertia, nullptr);
    // The inertia key counts in thousands: 0.001 is stored as 1. The top speed was not given and
    // comes out as one turn a second.
    EXPECT_EQ(wheel->spinInertia->inertia.x, 1.0f);
    EXPECT_FLOAT_EQ(wheel->spinInertia->topSpeed.x, 6.2831855f);
    wheel->spinInertia->torque.x = 2.0f;
    wheel->Update(0.1f);
    // The torque of 2 divided by the inertia of 1 is added whole, not multiplied by the 0.1 of the
    // frame. It is used up by that, so the second update keeps the speed at 2.
    EXPECT_EQ(wheel->spinInertia->angularVelocity.x, 2.0f);
    wheel->Update(0.1f);
    EXPECT_EQ(wheel->spinInertia->angularVelocity.x, 2.0f);
    // Two frames at 2 radians a second: 2 x 2 x 0.1 = 0.4 radians, converted to degrees for the
    // channel.
    EXPECT_NEAR(GetActorChannel(wheel, 7), 0.4f / kDegrees, 1e-2f);
    wheel->spinInertia->torque.x = 100.0f;
    wheel->Update(0.1f);
    EXPECT_FLOAT_EQ(wheel->spinInertia->angularVelocity.x, 6.2831855f);
    wheel->Reset();
    EXPECT_EQ(wheel->spinInertia->angularVelocity.x, 0.0f);

    CauseActor* idle = Make("idle", {PropertyNode::Float("SpinFTX", 1.0f)});
    EXPECT_EQ(idle->spinInertia, nullptr);  // no axis with an inertia

    SpinInertiaComponent spring;
    spring.inertia.x = 1.0f;
    EntryReader key(Form::Text, PropertyNode::Float("SpinSTX", 1.0f));
    ASSERT_TRUE(spring.ReadProperty(key.Reader()));
    spring.Update(Vec3{0.5f, 0, 0}, 0.01f);
    // A spring key of 1 pulls with 1000 at a quarter turn: 0.5 / (pi / 2) x 1000 x 0.01 = 3.183,
    // directed against the displacement.
    EXPECT_NEAR(spring.angularVelocity.x, -3.1830988f, 1e-4f);

    SpinInertiaComponent stop;
    stop.inertia.x = 1.0f;
    // Stored as a positive size for the negative side: the stop lies at -30 degrees, and so 20 is
    // inside and -31 outside.
    stop.lowerLimit.x = 30.0f * kDegrees;
    stop.upperLimit.x = 45.0f * kDegrees;
    stop.restitution.x = 0.5f;
    stop.angularVelocity.x = 1.0f;
    stop.Update(Vec3{46.0f * kDegrees, 0, 0}, 0.01f);
    // Past the upper stop the speed is turned round and halved by the restitution, 1 to -0.5. Past
    // the lower one the same rule turns -0.5 into 0.25.
    EXPECT_FLOAT_EQ(stop.angularVelocity.x, -0.5f);
    stop.Update(Vec3{20.0f * kDegrees, 0, 0}, 0.01f);  // inside the limits
    EXPECT_FLOAT_EQ(stop.angularVelocity.x, -0.5f);
    stop.Update(Vec3{-31.0f * kDegrees, 0, 0}, 0.01f);
    EXPECT_FLOAT_EQ(stop.angularVelocity.x, 0.25f);
}

// A door let go at 0.5 radians must swing, come to a complete stop and then stay put. It may rest
// a little off centre, where the spring is weaker than the friction.
TEST_F(Components, SpinInertiaWithSpringAndFrictionSettles)
{
    CauseActor* door = Make("door", {PropertyNode::Float("SpinIY", 0.001f), PropertyNode::Float("SpinSTY", 1.0f),
                                     PropertyNode::Float("SpinFTY", 0.05f)});
    door->SetRotationEuler(Vec3{0.0f, 0.5f, 0.0f});
    float largest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        door->Update(0.01f);
        // Remembers the fastest swing, since a door that had not moved at all would also end with
        // a speed of 0.
        largest = std::max(largest, std::fabs(door->spinInertia->angularVelocity.y));
    }
    EXPECT_GT(largest, 1.0f);  // it swung
    EXPECT_EQ(door->spinInertia->angularVelocity.y, 0.0f);
    float rest = GetActorChannel(door, 8);
    // Friction of 0.05 balances a spring of 1 at 0.05 x pi / 2 = 0.0785 radians, so the door may
    // stop anywhere within about 0.08.
    EXPECT_LT(std::fabs(rest), 0.08f / kDegrees + 1e-3f);  // the spring no longer beats the friction
    Run(door, 50, 0.01f);
    // Compared exactly: once at rest the door may not creep, not even by a rounding error.
    EXPECT_EQ(GetActorChannel(door, 8), rest);

    // Riders' weight turns it.
    CauseActor* seesaw = Make("seesaw", {PropertyNode::Float("SpinIZ", 1.0f)});
    Actor* rider = Rider(10.0f, Vec3{2, 0, 0});
    // The weight comes from the rider's own body, so the gravity is set there before the update.
    rider->physics->gravity = 1.0f;
    rider->SetRideTarget(seesaw);
    seesaw->Update(0.1f);
    // A rider at positive X turns it toward negative Z angles, the same sense as in the tipping
    // test.
    EXPECT_LT(seesaw->spinInertia->angularVelocity.z, 0.0f);
}
