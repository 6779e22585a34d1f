/*
 * Checks numbered channels on actors: writing, adding and reading a quantity by its number, and
 * the modifiers and links that turn source readings into a change of a target. Targets and sources
 * are numbered separately, so X is target 1 but source 2. A modifier evaluates its sources into
 * one amount and then applies it under its mode and range; a link repeats this over time until its
 * lifetime is used up or its partner is gone. Added movement goes into the actor's motion request
 * and not straight into its position, so the tests clear the request between steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

// Radians in one degree. Angle channels speak degrees while the Euler angles handed to actors are
// radians, so expected values are divided by this.
constexpr float kDegrees = 0.017453292f;

// An actor with a colour and an intensity of its own.
class LampActor : public Actor {
public:
    LampActor() : Actor("lamp", "Lamp", "") {}
    // Overriding the accessors lets the intensity and colour channels end in plain members, which
    // the tests can then set and inspect directly.
    float GetIntensity() override { return intensity; }
    void SetIntensity(float value) override { intensity = value; }
    Vec3 GetColour() override { return colour; }
    void SetColour(const Vec3& value) override { colour = value; }
    float intensity = 1.0f;
    Vec3 colour{1.0f, 1.0f, 1.0f};
};

// Shared setup of one lamp and one plain actor in the same level. The services are declared first,
// so they exist before the game and the level are built and are destroyed after them. The level
// must hold the actors because the clock and ambient channels reach their values through it.
class Channels : public ::testing::Test {
protected:
    Channels()
    {
        actor = new LampActor;
        level.AddActor(actor, nullptr);
        // The health cases write 50 and 40, both below this maximum.
        actor->GetHealthRecord()->maxHealth = 100.0f;
        other = new Actor("other", "Plain", "");
        level.AddActor(other, nullptr);
    }

    ServicesScope services;
    TestGame game;
    Level level{"channels"};
    LampActor* actor = nullptr;
    Actor* other = nullptr;
};

// One write and the reading that should follow. The two channel numbers differ where a write shows
// up elsewhere: channel 4 moves along the actor's right axis and reads as X on channel 1.
struct TargetCase {
    const char* name;
    int32_t channel;
    float value;
    int32_t readChannel;  // the channel that shows the write
    float expected;
};

// Found by googletest through the argument's namespace. Without it a failing case would be printed
// as raw bytes instead of its name.
void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds a parameter to the plain fixture, so the table cases start from the same fresh level and
// actors as the TEST_F tests.
class TargetChannels : public Channels, public ::testing::WithParamInterface<TargetCase> {};

} // namespace

TEST_P(TargetChannels, WriteThenRead)
{
    const TargetCase& c = GetParam();
    SetActorChannel(actor, c.channel, c.value);
    EXPECT_NEAR(GetActorChannel(actor, c.readChannel), c.expected, 1e-4f);
}

// Cases with a special result: 5 moves the actor but itself reads 0, 29 keeps only the fraction of
// a day (1.25 becomes 0.25), 34 leaves the fog begin at 0, 53 raises -2 to 0, and 30 and 54 accept
// a write without effect. The case names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetChannels,
    ::testing::Values(TargetCase{"PositionX", 1, 5.0f, 1, 5.0f}, TargetCase{"PositionY", 2, -3.0f, 2, -3.0f},
                      TargetCase{"PositionZ", 3, 7.0f, 3, 7.0f}, TargetCase{"AlongRight", 4, 4.0f, 1, 4.0f},
                      TargetCase{"AlongUp", 5, 2.0f, 2, 2.0f}, TargetCase{"AlongUpReadsZero", 5, 2.0f, 5, 0.0f},
                      TargetCase{"AngleX", 7, 45.0f, 7, 45.0f}, TargetCase{"AngleY", 8, 90.0f, 8, 90.0f},
                      TargetCase{"AngleZ", 9, -30.0f, 9, -30.0f}, TargetCase{"SpinRateX", 10, 90.0f, 10, 90.0f},
                      TargetCase{"SpinRateZero", 11, 0.0f, 11, 0.0f}, TargetCase{"ScaleY", 14, 2.0f, 14, 2.0f},
                      TargetCase{"UniformScale", 16, 3.0f, 15, 3.0f}, TargetCase{"Alpha", 18, 0.5f, 18, 0.5f},
                      TargetCase{"VelocityX", 19, 2.0f, 19, 2.0f}, TargetCase{"VelocityAlongForward", 24, 3.0f, 21, 3.0f},
                      TargetCase{"TimeOfDayRate", 28, 2.0f, 28, 2.0f}, TargetCase{"DayWrapped", 29, 1.25f, 29, 0.25f},
                      TargetCase{"Unused30", 30, 9.0f, 30, 0.0f}, TargetCase{"FogDensity", 32, 0.5f, 32, 0.5f},
                      TargetCase{"FogBegin", 33, 10.0f, 33, 10.0f}, TargetCase{"FogEndKeepsBegin", 34, 200.0f, 33, 0.0f},
                      TargetCase{"FogGreen", 36, 0.25f, 36, 0.25f}, TargetCase{"FogGrey", 38, 0.5f, 37, 0.5f},
                      TargetCase{"Intensity", 39, 0.75f, 39, 0.75f}, TargetCase{"ColourBlue", 42, 0.2f, 42, 0.2f},
                      TargetCase{"ColourGrey", 43, 0.5f, 41, 0.5f},
                      TargetCase{"AmbientGreen", 50, 0.2f, 50, 0.2f},
                      TargetCase{"Health", 52, 50.0f, 52, 50.0f}, TargetCase{"RumbleClamped", 53, -2.0f, 53, 0.0f},
                      TargetCase{"OutsideTheTable", 54, 3.0f, 54, 0.0f}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(Channels, GroupsSpinPeriodsSpeedAndTheClock)
{
    // A group channel writes all three axes but reads back as a single number.
    SetActorChannel(actor, 16, 2.0f);
    EXPECT_EQ(actor->scale.x, 2.0f);
    EXPECT_EQ(actor->scale.z, 2.0f);
    EXPECT_EQ(GetActorChannel(actor, 16), 2.0f);

    // The rate is stored as seconds per turn: 360 / 90 degrees per second gives 4.
    SetActorChannel(actor, 10, 90.0f);
    ASSERT_NE(actor->extras, nullptr);
    EXPECT_FLOAT_EQ(actor->extras->spinPeriods->x, 4.0f);
    // A rate of 0 has no finite period, so 0 is stored to mean no spin.
    SetActorChannel(actor, 10, 0.0f);
    EXPECT_EQ(actor->extras->spinPeriods->x, 0.0f);

    actor->SetVelocity(Vec3{3.0f, 4.0f, 0.0f});
    EXPECT_FLOAT_EQ(GetActorChannel(actor, 48), 5.0f);
    // Setting the speed rescales the velocity and keeps its direction: (3, 4, 0) has length 5, so
    // a speed of 10 doubles it to (6, 8, 0).
    SetActorChannel(actor, 48, 10.0f);
    EXPECT_NEAR(actor->GetVelocity().x, 6.0f, 1e-4f);
    EXPECT_NEAR(actor->GetVelocity().y, 8.0f, 1e-4f);

    // The whole day is dropped and the remaining quarter is 6 of 24 hours.
    SetActorChannel(actor, 29, 1.25f);
    EXPECT_EQ(level.timeOfDay->hours, 6);
    EXPECT_EQ(level.timeOfDay->minutes, 0);
    AddActorChannel(actor, 29, 0.5f);  // 18:00
    EXPECT_EQ(level.timeOfDay->hours, 18);

    SetActorChannel(actor, 43, 0.5f);
    EXPECT_EQ(actor->colour.x, 0.5f);
    EXPECT_EQ(actor->colour.y, 0.5f);
    EXPECT_EQ(actor->colour.z, 0.5f);

    // Sounds, spin inertia: nothing without the record.
    Actor* bare = new Actor("bare", "Plain", "");
    level.AddActor(bare, nullptr);
    SetActorChannel(bare, 44, 0.5f);
    EXPECT_EQ(GetActorChannel(bare, 44), 0.0f);
    SetActorChannel(bare, 25, 90.0f);
    EXPECT_EQ(GetActorChannel(bare, 25), 0.0f);
    EXPECT_EQ(bare->spinInertia, nullptr);
    // The write to 25 above did not make the record, so it has to be attached before the channel
    // has any effect.
    bare->spinInertia = WorldNew<SpinInertiaComponent>();
    // Taken in degrees per second but stored in radians per second, so 90 becomes half pi and is
    // converted back on reading.
    SetActorChannel(bare, 26, 90.0f);
    EXPECT_NEAR(bare->spinInertia->angularVelocity.y, kHalfPi, 1e-5f);
    EXPECT_NEAR(GetActorChannel(bare, 26), 90.0f, 1e-3f);
}

TEST_F(Channels, AddAndApplyWithClamps)
{
    // A coordinate other than 0 shows that the range below limits the resulting position and not
    // the amount added.
    actor->position = Vec3{1.0f, 0.0f, 0.0f};
    AddActorChannel(actor, 1, 2.0f);  // into the motion request
    EXPECT_EQ(actor->position.x, 1.0f);
    EXPECT_EQ(actor->motionRequest.x, 2.0f);
    actor->motionRequest = Vec3{0.0f, 0.0f, 0.0f};

    // The request receives only the difference to the clamped coordinate: 3 - 1 = 2.
    ApplyActorChannel(actor, 1, 5.0f, -2.0f, 3.0f);
    EXPECT_EQ(actor->motionRequest.x, 2.0f);  // 1 + 5 clamped to 3
    actor->motionRequest = Vec3{0.0f, 0.0f, 0.0f};

    ApplyActorChannel(actor, 19, 50.0f, 0.0f, 1.0f);  // velocity: no clamp
    EXPECT_EQ(actor->GetVelocity().x, 50.0f);

    // Alpha does use the range, so adding 0.75 stops at 1.
    ApplyActorChannel(actor, 18, 0.75f, 0.0f, 1.0f);
    EXPECT_EQ(actor->GetAlpha(), 1.0f);
    AddActorChannel(actor, 16, 1.0f);
    EXPECT_EQ(actor->scale.y, 2.0f);
    // The grey fog channel changes the whole fog colour. Green or blue reading 0.75 after -0.25
    // means the colour started at 1.
    AddActorChannel(actor, 38, -0.25f);
    EXPECT_EQ(GetActorChannel(actor, 37), 0.75f);

    AddActorChannel(actor, 8, 90.0f);
    EXPECT_NEAR(GetActorChannel(actor, 8), 90.0f, 1e-3f);
    // The range is in degrees like the amount: 90 + 45 = 135 is cut to 100.
    ApplyActorChannel(actor, 8, 45.0f, 0.0f, 100.0f);
    EXPECT_NEAR(GetActorChannel(actor, 8), 100.0f, 1e-3f);
}

// The angle is first wrapped into the turn that suits the range, then clamped. A range from 0 up
// uses [0, 2 pi), one from below 0 up to 0 uses the negative turn, and one on both sides of 0 uses
// the half turns around it. Without the wrap, 4.0 in [-1, 2] would stop at 2, although as -2.28 it
// lies nearer to -1.
TEST(ChannelAngles, ClampByTheSignsOfTheRange)
{
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {0.5f, 1.0f, 0.0f, 0.5f},                 // no range
        {-0.5f, 0.0f, 1.0f, 1.0f},                // [0, 2 pi): -0.5 is 5.78
        {7.0f, 0.0f, 1.0f, 0.7168147f},           // 7 - 2 pi
        {0.5f, -1.0f, 0.0f, -1.0f},               // 0.5 - 2 pi below the range
        {-0.2f, -1.0f, 0.0f, -0.2f},
        {3.0f, -1.0f, 2.0f, 2.0f},
        {4.0f, -1.0f, 2.0f, -1.0f},               // 4 - 2 pi
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ClampAngle(c.angle, c.min, c.max), c.expected, 1e-5f) << c.angle << " " << c.min << " " << c.max;
}

TEST_F(Channels, SourceChannelsAreRelative)
{
    // The short form measures from the start position, so the expected differences are (3, 2, 0).
    actor->startPosition = Vec3{1.0f, 1.0f, 1.0f};
    actor->position = Vec3{4.0f, 3.0f, 1.0f};
    EXPECT_EQ(GetActorChannelRelative(actor, 0), 0.0f);
    EXPECT_EQ(GetActorChannelRelative(actor, 1), 1.0f);
    EXPECT_EQ(GetActorChannelRelative(actor, 2), 3.0f);
    EXPECT_EQ(GetActorChannelRelative(actor, 3), 2.0f);
    // Source 21 is the phase of a modifier; with no modifier given it reads 0.
    EXPECT_EQ(GetActorChannelRelative(actor, 21), 0.0f);
    EXPECT_EQ(GetActorChannelRelative(actor, 62), 0.0f);
    // Half a turn behind the reference: -180 in [-180, 180), 180 in (-180, 180].
    Vec3 reference{0.0f, 0.0f, 0.0f};
    Vec3 halfTurn{0.0f, kPi, 0.0f};
    // The actor is unturned here, so the difference is 0 - 180. Sources 9 and 55 give the same
    // half turn with opposite signs because their intervals include different ends.
    EXPECT_NEAR(GetActorChannelRelative2(nullptr, actor, 9, reference, halfTurn), -180.0f, 1e-3f);
    EXPECT_NEAR(GetActorChannelRelative2(nullptr, actor, 55, reference, halfTurn), 180.0f, 1e-3f);
    actor->SetRotationEuler(Vec3{0.0f, kPi, 0.0f});
    EXPECT_NEAR(GetActorChannelRelative2(nullptr, actor, 9, reference, Vec3{0.0f, kHalfPi, 0.0f}), 90.0f, 1e-2f);
    // Along the actor's own axes: turned half a turn, its right is -X.
    EXPECT_NEAR(GetActorChannelRelative2(nullptr, actor, 5, reference, reference), -4.0f, 1e-3f);

    level.timeOfDay->hours = 6;
    level.timeOfDay->minutes = 30;
    level.timeOfDay->seconds = 15.0f;
    // The elapsed part of the day, hour and minute: 23415 / 86400, 1815 / 3600 and 15 / 60.
    EXPECT_NEAR(GetActorChannelRelative(actor, 36), (6 * 3600 + 30 * 60 + 15) / 86400.0f, 1e-6f);
    EXPECT_NEAR(GetActorChannelRelative(actor, 37), (30 * 60 + 15) / 3600.0f, 1e-6f);
    EXPECT_NEAR(GetActorChannelRelative(actor, 38), 0.25f, 1e-6f);

    ChannelModifier positive;
    // The mode already filters the source reading. X is -3 - 1 = -4, which the positive mode turns
    // into 0 and the negative mode lets through.
    positive.applyMode = ChannelModifier::kAddPositive;
    actor->position = Vec3{-3.0f, 1.0f, 1.0f};
    EXPECT_EQ(GetActorChannelRelative2(&positive, actor, 2, actor->startPosition, reference), 0.0f);
    ChannelModifier negative;
    negative.applyMode = ChannelModifier::kAddNegative;
    EXPECT_EQ(GetActorChannelRelative2(&negative, actor, 2, actor->startPosition, reference), -4.0f);
}

TEST(ChannelModifierRead, KeysAreStoredRaisedWhereTheyCountFromZero)
{
    ChannelModifier m;
    // "TaCh" and "App" are stored one higher than written, while "ChA" and the curve kind "E2" are
    // kept as they are. The digit in a curve key counts from 1, so "E2" fills curves[1] and "E3P"
    // curves[2].
    for (const PropertyNode& node : {PropertyNode::Int("TaCh", 0), PropertyNode::Int("App", 1),
                                     PropertyNode::Float("A", 2.0f), PropertyNode::Int("ChA", 22),
                                     PropertyNode::Int("E2", 9), PropertyNode::Float("E2M", 0.5f),
                                     PropertyNode::Float("E3P", 4.0f), PropertyNode::Int("ScTi", 1),
                                     PropertyNode::Int("PF", 7)}) {
        EntryReader entry(Form::Text, node);
        EXPECT_TRUE(m.ReadProperty(entry.Reader())) << node.Key();
    }
    // An unknown key must be reported as not taken.
    EntryReader unknown(Form::Text, PropertyNode::Int("Z", 1));
    EXPECT_FALSE(m.ReadProperty(unknown.Reader()));
    EXPECT_EQ(m.target, 1);   // position X
    EXPECT_EQ(m.applyMode, 2);  // set
    EXPECT_EQ(m.gainA, 2.0f);
    EXPECT_EQ(m.sourceA, 22);
    EXPECT_EQ(m.curves[1].kind, 9);
    EXPECT_EQ(m.curves[1].magnitude, 0.5f);
    EXPECT_EQ(m.curves[2].period, 4.0f);
    EXPECT_EQ(m.scaleByTime, 1u);
    EXPECT_EQ(m.pf, 7);
    m.Clear();
    // 0 stands for no target, which is why a stored key of 0 has to become 1.
    EXPECT_EQ(m.target, 0);
    EXPECT_EQ(m.curves[1].kind, 0);
}

// Each row fixes the curve's time and wrap count instead of advancing it, so one call shows the
// formula of that kind. Kind 2 rises over the period and then holds: a quarter through it gives 3
// x 2 x 0.25 = 1.5, and after a wrap the full 6. Kind 3 starts its rise again after each wrap.
// Kind 4 eases out: halfway through, 0.5 x (2 - 0.5) = 0.75 of the magnitude.
TEST(ChannelCurves, ValuesAtChosenTimes)
{
    struct Case {
        int32_t kind;
        float time;
        int32_t wraps;
        float x;
        float expected;
    } cases[] = {
        {0, 0.5f, 0, 3.0f, 3.0f},           {1, 0.5f, 0, 3.0f, 3.0f * 2.0f * 0.1f},
        {2, 1.0f, 0, 3.0f, 3.0f * 2.0f * 0.25f}, {2, 1.0f, 1, 3.0f, 6.0f},
        {3, 3.0f, 2, 1.0f, 2.0f * 0.75f},   {4, 2.0f, 0, 1.0f, 2.0f * 0.5f * 1.5f},
        {4, 2.0f, 1, 1.0f, 2.0f},           {5, 0.0f, 0, 90.0f, 2.0f},
        {6, 1.0f, 0, 1.0f, 2.0f},           {7, 0.0f, 0, 180.0f, -2.0f},
        {8, 2.0f, 0, 1.0f, -2.0f},          {9, 0.0f, 0, 3.0f, 1.5f},
    };
    for (const Case& c : cases) {
        // In order: kind, magnitude 2, period 4, time, wrap count and the running value. Only the
        // kind 9 row depends on the last one, as 3 x 0.5 = 1.5.
        ExtraCurve curve{c.kind, 2.0f, 4.0f, c.time, c.wraps, 0.5f};
        EXPECT_NEAR(curve.Evaluate(c.x, 0.1f), c.expected, 1e-3f) << "kind " << c.kind << " at " << c.time;
    }
    // With a period of 0 there is no fraction of it to take, so the result is 0 instead of a
    // division by zero.
    ExtraCurve noPeriod{3, 2.0f, 0.0f, 1.0f, 0, 0.0f};
    EXPECT_EQ(noPeriod.Evaluate(1.0f, 0.1f), 0.0f);
}

TEST(ChannelCurves, DecayHalvesEachStepAndStartsAgainEachPeriod)
{
    ChannelModifier m;
    m.curves[0] = ExtraCurve{9, 0.5f, 1.0f, 0.0f, 0, 0.0f};
    // Puts the running value at its start; the curve above was filled in with a value of 0, which
    // halving could never raise.
    m.ResetCurves();
    std::vector<float> values;
    for (int i = 0; i < 5; ++i) {
        m.Advance(0.25f);
        values.push_back(m.curves[0].value);
    }
    // Four steps of 0.25 fill the period of 1, so the fifth value is 0.5 again and not 0.03125.
    EXPECT_EQ(values, (std::vector<float>{0.5f, 0.25f, 0.125f, 0.0625f, 0.5f}));
    EXPECT_EQ(m.curves[0].wrapCount, 1);

    // A period far below the time wraps in one step.
    ExtraCurve fast{3, 1.0f, 1e-6f, 0.0f, 0, 0.0f};
    // This is about a thousand million periods. Taking them off one by one would never end, since
    // 1e-6 is below the precision of a float near 1000.
    fast.Advance(1000.0f);
    EXPECT_EQ(fast.time, 0.0f);
    EXPECT_GT(fast.wrapCount, 1000000);
}

TEST(ChannelModifierRun, LifetimeAndPhase)
{
    ChannelModifier m;
    m.lifetime = 2.0f;
    m.period = 4.0f;
    std::vector<float> used;
    // Advance returns the part of the step that the lifetime still covers. Four steps of 0.5 use
    // up the 2 seconds exactly, after which the lifetime is -1 as the mark of expiry.
    for (int i = 0; i < 4; ++i)
        used.push_back(m.Advance(0.5f));
    EXPECT_EQ(used, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(m.lifetime, -1.0f);
    EXPECT_TRUE(m.IsExpired());
    // The phase is the fraction of the period gone by, 2 / 4. The further 3 seconds add 0.75, and
    // 1.25 wraps to 0.25.
    EXPECT_FLOAT_EQ(m.phase, 0.5f);
    m.Advance(3.0f);  // no lifetime left: the whole step
    EXPECT_FLOAT_EQ(m.phase, 0.25f);

    ChannelModifier shortLived;
    shortLived.lifetime = 1.0f;
    EXPECT_FLOAT_EQ(shortLived.Advance(0.75f), 0.75f);
    // Only 0.25 of the lifetime is left, so the last step is cut to that and the total effect does
    // not depend on the frame length.
    EXPECT_FLOAT_EQ(shortLived.Advance(0.75f), 0.25f);
}

TEST_F(Channels, EvaluateAndApply)
{
    other->position = Vec3{10.0f, 0.0f, 0.0f};
    ChannelModifier m;
    m.sourceA = 2;  // x relative to the reference
    m.gainA = 2.0f;
    m.sourceB = 1;  // the constant 1
    m.gainB = 3.0f;
    Vec3 zero{0.0f, 0.0f, 0.0f};
    // 2 x 10 + 3 x 1 = 23; scaling by time then multiplies the whole sum by the step of 0.5.
    EXPECT_FLOAT_EQ(m.Evaluate(other, zero, zero, 0.5f), 23.0f);
    m.scaleByTime = 1;
    EXPECT_FLOAT_EQ(m.Evaluate(other, zero, zero, 0.5f), 11.5f);
    m.scaleByTime = 0;
    // With a sine gain, source A times its gain becomes an angle in degrees: 4 x sin(90) plus 3
    // from source B gives 7.
    m.sineGain = 4.0f;
    m.gainA = 9.0f;  // 9 x 10 = 90 degrees
    EXPECT_NEAR(m.Evaluate(other, zero, zero, 0.5f), 7.0f, 1e-3f);
    m.applyMode = ChannelModifier::kAddPositive;
    m.sineGain = 0.0f;
    m.gainB = 0.0f;
    // X is now below the reference, so the positive mode drops the reading. Without that the
    // result would be 9 x -4 = -36.
    other->position.x = -4.0f;
    EXPECT_EQ(m.Evaluate(other, zero, zero, 0.5f), 0.0f);

    // Set relative to the reference, clamped; add clamped around the start.
    ChannelModifier setX;
    setX.target = 1;
    setX.applyMode = ChannelModifier::kSet;
    setX.minimum = -1.0f;
    setX.maximum = 2.0f;
    actor->position = Vec3{0.0f, 0.0f, 0.0f};
    // Here the range limits the offset from the reference: 5 becomes 2, the goal is 10 + 2 = 12,
    // and the request is the way there from 0.
    setX.Apply(5.0f, actor, Vec3{10.0f, 0.0f, 0.0f});
    EXPECT_EQ(actor->motionRequest.x, 12.0f);
    actor->motionRequest = zero;
    ChannelModifier addX = setX;
    addX.applyMode = ChannelModifier::kAdd;
    actor->startPosition = Vec3{1.0f, 0.0f, 0.0f};
    // The add mode measures from the start position: 0 lies at -1 from it, -1 + 5 = 4 is cut to 2,
    // and the goal 1 + 2 = 3 is three units away.
    addX.Apply(5.0f, actor, zero);
    EXPECT_EQ(actor->motionRequest.x, 3.0f);
    actor->motionRequest = zero;

    ChannelModifier spin;
    spin.target = 11;  // Y rate
    spin.applyMode = ChannelModifier::kSet;
    spin.Apply(90.0f, actor, zero);
    EXPECT_FLOAT_EQ(actor->extras->spinPeriods->y, 4.0f);
    spin.applyMode = ChannelModifier::kAdd;
    // The rates are added and not the periods: 90 + 90 = 180 degrees per second is a turn in 2
    // seconds.
    spin.Apply(90.0f, actor, zero);
    EXPECT_FLOAT_EQ(actor->extras->spinPeriods->y, 2.0f);

    ChannelModifier angle;
    angle.target = 8;
    angle.applyMode = ChannelModifier::kSet;
    angle.Apply(30.0f, actor, zero);
    EXPECT_NEAR(GetActorChannel(actor, 8), 30.0f, 1e-3f);

    ChannelModifier alpha;
    alpha.target = 18;
    alpha.minimum = 0.0f;
    alpha.maximum = 0.6f;
    // The mode is left at its default, which adds: 1 - 0.3 = 0.7 is cut to 0.6. Setting -0.3 would
    // have ended at 0.
    alpha.Apply(-0.3f, actor, zero);
    EXPECT_FLOAT_EQ(actor->GetAlpha(), 0.6f);
}

TEST_F(Channels, ChannelLinkFollowsTheChangeUntilItsLifetimeEnds)
{
    // The partner's X follows the owner's X in the add mode.
    ChannelModifier m;
    m.sourceA = 2;
    m.gainA = 1.0f;
    m.target = 1;
    m.applyMode = ChannelModifier::kAdd;
    m.lifetime = 2.0f;
    other->position = Vec3{0.0f, 0.0f, 0.0f};
    actor->position = Vec3{5.0f, 0.0f, 0.0f};
    ChannelLink* link = ChannelLink::Create(other, actor, 0, m);
    ASSERT_NE(link, nullptr);
    std::vector<bool> kept;
    for (int frame = 0; frame < 4; ++frame) {
        // The owner moves before each run, so the link sees a change of 1 per frame. Feeding in
        // the X itself would add 1 + 2 + 3 + 4.
        other->position.x += 1.0f;
        kept.push_back(link->Run(other, 0.5f));
        // Plays the part of the movement step, which would otherwise carry out and clear the
        // request.
        actor->position += actor->motionRequest;
        actor->motionRequest = Vec3{0.0f, 0.0f, 0.0f};
    }
    // The fourth run uses the last of the 2 seconds. It still applies its change, hence 5 + 4 = 9,
    // and returns false to say that the link is done.
    EXPECT_EQ(kept, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(actor->position.x, 9.0f);

    ChannelLink* orphan = ChannelLink::Create(other, actor, 0, m);
    ASSERT_NE(orphan, nullptr);
    // Taken out of the level first, so that the level does not keep a pointer to a deleted actor.
    level.RemoveActor(actor);
    delete actor;
    actor = nullptr;
    // The link must notice the deletion by itself: its partner becomes null and the next run ends
    // it.
    EXPECT_EQ(orphan->GetPartner(), nullptr);
    EXPECT_FALSE(orphan->Run(other, 0.5f));
    // A run that returns false does not free the link; the caller still has to delete it.
    delete orphan;
    delete link;
}

// Sets up each quantity once, with different values inside most groups, so that a source number
// reading a neighbour's value fails.
TEST_F(Channels, EverySourceChannelReadsItsQuantity)
{
    actor->position = Vec3{4.0f, 3.0f, 1.0f};
    // Periods of 4, 0 and 2 seconds should read as 90, 0 and 180 degrees per second on sources 11
    // to 13.
    Vec3* periods = actor->GetExtras()->GetSpinPeriods();
    *periods = Vec3{4.0f, 0.0f, 2.0f};
    actor->SetScale(2.0f, 3.0f, 4.0f);
    actor->SetAlpha(0.5f);
    actor->SetVelocity(Vec3{1.0f, 2.0f, 3.0f});
    actor->spinInertia = WorldNew<SpinInertiaComponent>();
    // Kept in radians per second and read as 90, 0 and -180 degrees per second on sources 28 to
    // 30.
    actor->spinInertia->angularVelocity = Vec3{kHalfPi, 0.0f, -kPi};
    level.timeOfDayRate = 2.0f;
    level.timeOfDay->hours = 6;
    SetActorChannel(actor, 32, 0.5f);
    SetActorChannel(actor, 33, 10.0f);
    SetActorChannel(actor, 34, 200.0f);
    SetActorChannel(actor, 35, 0.2f);
    SetActorChannel(actor, 36, 0.4f);
    SetActorChannel(actor, 37, 0.6f);
    actor->intensity = 0.75f;
    actor->colour = Vec3{0.1f, 0.2f, 0.3f};
    level.ambientColour.r = 0.3f;
    level.ambientColour.g = 0.5f;
    level.ambientColour.b = 0.7f;
    actor->SetHealth(40.0f, true, true);
    SetActorChannel(actor, 53, 0.5f);
    ChannelModifier m;
    m.phase = 0.25f;

    const Vec3 reference{1.0f, 1.0f, 1.0f};
    const Vec3 angles{0.0f, 0.0f, -0.5f};
    // The actor's Z angle is 0 and the reference is -0.5 radians, so the difference is +0.5
    // radians, given in degrees.
    const float z = 0.5f / kDegrees;
    const struct {
        int32_t channel;
        float expected;
    } cases[] = {
        {-1, 0.0f},  {0, 0.0f},   {1, 1.0f},   {2, 3.0f},   {3, 2.0f},    {4, 0.0f},   {5, 3.0f},   {6, 2.0f},
        {7, 0.0f},   {8, 0.0f},   {9, 0.0f},   {10, z},     {11, 90.0f},  {12, 0.0f},  {13, 180.0f}, {14, 2.0f},
        {15, 3.0f},  {16, 4.0f},  {17, 2.0f},  {18, 1.0f},  {19, 0.5f},   {20, 0.0f},  {21, 0.25f}, {22, 1.0f},
        {23, 2.0f},  {24, 3.0f},  {25, 1.0f},  {26, 2.0f},  {27, 3.0f},   {28, 90.0f}, {29, 0.0f},  {30, -180.0f},
        {31, 2.0f},  {33, 2.0f},  {35, 2.0f},  {36, 0.25f}, {39, 0.5f},   {40, 10.0f}, {41, 200.0f}, {42, 0.2f},
        {43, 0.4f},  {44, 0.6f},  {45, 0.75f}, {46, 0.1f},  {47, 0.2f},   {48, 0.3f},  {49, 0.0f},  {50, 0.0f},
        {51, 0.0f},  {52, 0.0f},  {53, std::sqrt(14.0f)},   {56, z},      {57, 0.3f},  {58, 0.5f},  {59, 0.7f},
        {60, 40.0f}, {61, 0.5f},  {62, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetActorChannelRelative2(&m, actor, c.channel, reference, angles), c.expected, 1e-3f)
            << "source channel " << c.channel;

    // A rider on the actor.
    other->SetRideTarget(actor);
    // The source read 0 in the table above, while nobody was riding the actor.
    EXPECT_EQ(GetActorChannelRelative2(&m, actor, 20, reference, angles), 1.0f);

    // The rumble scale is kept within [0, 1].
    SetActorChannel(actor, 53, 1.5f);
    EXPECT_EQ(GetActorChannel(actor, 53), 1.0f);
}

TEST_F(Channels, AlongTheActorsOwnAxes)
{
    // Half a turn about Y: right is -X, forward -Z.
    actor->SetRotationEuler(Vec3{0.0f, kPi, 0.0f});
    actor->position = Vec3{-3.0f, 0.0f, 0.0f};
    // The request is in world axes: 2 along right becomes -2 in X, and 1 along forward becomes -1
    // in Z.
    AddActorChannel(actor, 4, 2.0f);
    AddActorChannel(actor, 6, 1.0f);
    EXPECT_NEAR(actor->motionRequest.x, -2.0f, 1e-5f);
    EXPECT_NEAR(actor->motionRequest.z, -1.0f, 1e-5f);
    actor->motionRequest = Vec3{0.0f, 0.0f, 0.0f};

    // The coordinate along right is 3: 3 + 5 clamped to 4 moves it by 1.
    ApplyActorChannel(actor, 4, 5.0f, 0.0f, 4.0f);
    EXPECT_NEAR(actor->motionRequest.x, -1.0f, 1e-5f);
    actor->motionRequest = Vec3{0.0f, 0.0f, 0.0f};

    actor->SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
    AddActorChannel(actor, 24, 2.0f);
    EXPECT_NEAR(actor->GetVelocity().z, -2.0f, 1e-5f);
    // Unlike channel 19, the velocity along forward respects the range: 2 + 5 = 7 is cut to 3,
    // which is -3 in world Z.
    ApplyActorChannel(actor, 24, 5.0f, -1.0f, 3.0f);
    EXPECT_NEAR(actor->GetVelocity().z, -3.0f, 1e-5f);
    EXPECT_NEAR(GetActorChannel(actor, 24), 3.0f, 1e-5f);

    // The first call starts from no spin at all, the second from 90 degrees per second; 180 in
    // total is a turn in 2 seconds.
    AddActorChannel(actor, 10, 90.0f);  // degrees per second
    AddActorChannel(actor, 10, 90.0f);
    EXPECT_FLOAT_EQ(actor->extras->spinPeriods->x, 2.0f);
}

TEST_F(Channels, ModifierOnTheAxesAndAngles)
{
    const Vec3 zero{0.0f, 0.0f, 0.0f};
    actor->position = Vec3{0.0f, 3.0f, 0.0f};
    actor->startPosition = zero;

    ChannelModifier up;
    up.target = 5;  // along up
    up.applyMode = ChannelModifier::kSet;
    up.minimum = -1.0f;
    up.maximum = 2.0f;
    up.Apply(5.0f, actor, Vec3{0.0f, 1.0f, 0.0f});  // (3 - 1) along up becomes 2: no move
    EXPECT_EQ(actor->motionRequest.y, 0.0f);
    // The goal is 1 above the reference at height 1, so the actor has to go from 3 down to 2.
    up.Apply(1.0f, actor, Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(actor->motionRequest.y, -1.0f);
    actor->motionRequest = zero;

    up.applyMode = ChannelModifier::kAdd;
    up.Apply(0.5f, actor, zero);  // 3 from the start + 0.5 clamped to 2
    EXPECT_EQ(actor->motionRequest.y, -1.0f);
    actor->motionRequest = zero;
    // Equal limits mean no range, so the full 0.5 passes. Read as a real range they would pull the
    // actor back to its start.
    up.minimum = up.maximum = 0.0f;
    up.Apply(0.5f, actor, zero);
    EXPECT_EQ(actor->motionRequest.y, 0.5f);
    actor->motionRequest = zero;

    ChannelModifier roll;
    roll.target = 9;
    roll.applyMode = ChannelModifier::kAdd;
    roll.minimum = 0.0f;
    roll.maximum = 45.0f;
    SetActorChannel(actor, 9, 10.0f);
    // 10 + 50 is cut to 45, and the next step subtracts from that stored 45 and not from 60, which
    // gives 25.
    roll.Apply(50.0f, actor, zero);
    EXPECT_NEAR(GetActorChannel(actor, 9), 45.0f, 1e-3f);
    roll.Apply(-20.0f, actor, zero);
    EXPECT_NEAR(GetActorChannel(actor, 9), 25.0f, 1e-3f);

    // 43 writes its whole group.
    ChannelModifier grey;
    grey.target = 43;
    grey.applyMode = ChannelModifier::kSet;
    // The range was never set, and its equal limits do not force the value to 0.
    grey.Apply(0.25f, actor, zero);
    EXPECT_EQ(actor->colour.y, 0.25f);
    EXPECT_EQ(actor->colour.z, 0.25f);
}
