#include "Shared/World/Simulation/Collision/PhysicsBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"
#include "tools/PropertyNode.h"

namespace {

using SimulationTest::TestHost;

constexpr float kEps = 1e-5f;

void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

bool ReadBody(PhysicsBody& body, const std::string& entry)
{
    std::string text = "* " + entry + "\n";
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    reader.Next();
    return body.ReadProperty(reader);
}

TEST(PhysicsBody, DefaultsAndMass)
{
    PhysicsBody body;
    EXPECT_EQ(body.mass, 0.0f);
    EXPECT_EQ(body.inverseMass, 1e30f);
    EXPECT_EQ(body.maxSpeed, 100.0f);
    EXPECT_FALSE(body.DiffersFromDefaults());

    const struct {
        const char* value;
        float mass;
        float inverse;
    } cases[] = {{"0.0", 1e30f, 0.0f}, {"-5.0", 0.0f, 1e30f}, {"2.0", 2.0f, 0.5f}};
    for (const auto& c : cases) {
        PhysicsBody b;
        ASSERT_TRUE(ReadBody(b, std::string("Mass = ") + c.value));
        EXPECT_EQ(b.mass, c.mass) << c.value;
        EXPECT_EQ(b.inverseMass, c.inverse) << c.value;
    }
    body.SetMass(1e31f);
    EXPECT_EQ(body.mass, 1e30f);
    EXPECT_EQ(body.inverseMass, 0.0f);
    EXPECT_FALSE(body.HasFiniteMass());
    body.SetMass(4.0f);
    EXPECT_TRUE(body.HasFiniteMass());

    PhysicsBody keys;
    EXPECT_TRUE(ReadBody(keys, "friction = 0.25"));
    EXPECT_TRUE(ReadBody(keys, "Elasticity = 0.5"));
    EXPECT_TRUE(ReadBody(keys, "Gravity = 1.0"));
    EXPECT_FALSE(ReadBody(keys, "Speed = 3.0"));
    EXPECT_EQ(keys.friction, 0.25f);
    EXPECT_EQ(keys.elasticity, 0.5f);
    EXPECT_EQ(keys.gravity, 1.0f);
    EXPECT_TRUE(keys.DiffersFromDefaults());
    EXPECT_FALSE(keys.TakesGravity());  // massless
}

// One float key as a binary type file holds it (the text reader takes no
// "nan" or "inf").
bool ReadBinaryBody(PhysicsBody& body, const char* key, float value)
{
    WorldTest::EntryReader entry(WorldTest::Form::Binary, Tools::PropertyNode::Float(key, value));
    return body.ReadProperty(entry.Reader());
}

TEST(PhysicsBody, ValuesThatAreNoNumberAreLeftOut)
{
    // A type file's mass of NaN once made its actor's position NaN on the
    // first step; endless scales do the same through the force.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* key;
        float value;
    } cases[] = {{"Mass", nan},     {"Gravity", nan},    {"Gravity", inf},   {"Friction", nan},
                 {"Friction", -inf}, {"Elasticity", nan}, {"Elasticity", inf}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.key) + " " + std::to_string(c.value);
        PhysicsBody body;
        ASSERT_TRUE(ReadBinaryBody(body, "Mass", 2.0f));
        ASSERT_TRUE(ReadBinaryBody(body, "Gravity", 1.0f));
        EXPECT_TRUE(ReadBinaryBody(body, c.key, c.value)) << what;
        EXPECT_EQ(body.mass, 2.0f) << what;
        EXPECT_EQ(body.inverseMass, 0.5f) << what;
        EXPECT_EQ(body.gravity, 1.0f) << what;
        EXPECT_EQ(body.friction, 0.0f) << what;
        EXPECT_EQ(body.elasticity, 0.0f) << what;
        body.AddForce(Vec3{0, -10, 0}, body.mass * body.gravity);
        body.Integrate(0.5f);
        EXPECT_EQ(body.RespondToSurface(nullptr, Vec3{0, 1, 0}, body.friction, body.elasticity), 0.0f) << what;
        ExpectVec(body.velocity, {0, 0, 0}, what);
    }
    // An endless mass stays an immovable one; a mass of no number set in
    // code leaves the body massless, as a new one is.
    PhysicsBody endless;
    EXPECT_TRUE(ReadBinaryBody(endless, "Mass", inf));
    EXPECT_EQ(endless.inverseMass, 0.0f);
    PhysicsBody set;
    set.SetMass(2.0f);
    set.SetMass(nan);
    EXPECT_EQ(set.mass, 0.0f);
    EXPECT_EQ(set.inverseMass, 1e30f);
    // A positive mass below 1e-30 (whose inverse would pass the massless
    // body's, or be no number) is the lightest mass there is, a massless
    // one; 1e-30 itself keeps its inverse.
    for (float tiny : {1e-40f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 1.2e-38f,
                       1e-36f, 9e-31f}) {
        PhysicsBody light;
        char value[32];
        std::snprintf(value, sizeof value, "%g", double(tiny));
        EXPECT_TRUE(ReadBody(light, std::string("Mass = ") + value));
        EXPECT_EQ(light.mass, 0.0f) << tiny;
        EXPECT_EQ(light.inverseMass, 1e30f) << tiny;
        light.AddForce(Vec3{0, -10, 0}, 1.0f);
        light.Integrate(0.5f);
        EXPECT_TRUE(std::isfinite(light.velocity.y)) << tiny;
    }
    PhysicsBody least;
    least.SetMass(1e-30f);
    EXPECT_EQ(least.mass, 1e-30f);
    EXPECT_EQ(least.inverseMass, 1.0f / 1e-30f);
}

// However light the body and however large the force, a frame's step and
// the speed limit leave a velocity that is a number: at most the limit,
// along the force.
TEST(PhysicsBody, NoForceMakesTheLightestBodysVelocityEndless)
{
    const float least = std::numeric_limits<float>::min();
    const struct {
        float mass;
        float force;
    } cases[] = {{least, 2e4f}, {least, -2e4f}, {1.2e-38f, 2e4f}, {1e-36f, 2e4f}, {1e-30f, 2e4f},
                 {least, 3e38f}, {1e-30f, 3e38f}, {1.0f, 3e38f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mass << " " << c.force);
        PhysicsBody body;
        body.SetMass(c.mass);
        for (int frame = 0; frame < 3; ++frame) {
            body.AddForce(Vec3{c.force, c.force * 0.5f, 0}, 1.0f);
            body.Integrate(1.0f / 30.0f);
            ASSERT_TRUE(std::isfinite(body.velocity.x) && std::isfinite(body.velocity.y) && std::isfinite(body.velocity.z));
            body.ClampSpeed();
            ASSERT_TRUE(std::isfinite(body.velocity.x) && std::isfinite(body.velocity.y) && std::isfinite(body.velocity.z));
            EXPECT_NEAR(body.velocity.Length(), body.maxSpeed, body.maxSpeed * 1e-5f);
            EXPECT_NEAR(body.velocity.y * 2.0f, body.velocity.x, body.maxSpeed * 1e-5f) << "along the force";
            EXPECT_EQ(body.velocity.x > 0.0f, c.force > 0.0f);
        }
    }
}

TEST(PhysicsBody, IsPropertyAndIntegration)
{
    std::string text = "* Gravity = 2.0\n* Other = 1\n";
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    reader.Next();
    EXPECT_TRUE(PhysicsBody::IsProperty(reader));
    reader.Next();
    EXPECT_FALSE(PhysicsBody::IsProperty(reader));

    PhysicsBody body;
    body.SetMass(2.0f);
    body.AddForce(Vec3{0, -10, 0}, 2.0f);
    body.Integrate(0.5f);
    ExpectVec(body.velocity, {0, -5, 0}, "velocity");
    ExpectVec(body.lastForce, {0, -20, 0}, "last force");
    ExpectVec(body.force, {0, 0, 0}, "force");
}

TEST(PhysicsBody, SurfaceResponse)
{
    TestHost host;
    host.game.frameTime = 0.1f;
    const Vec3 up{0, 1, 0};
    PhysicsBody body;
    body.SetMass(1.0f);

    body.velocity = Vec3{3, -4, 0};
    EXPECT_EQ(body.RespondToSurface(nullptr, up, 0.0f, 0.5f), 0.5f);
    ExpectVec(body.velocity, {3, 2, 0}, "bounce");

    body.velocity = Vec3{3, 4, 0};
    body.RespondToSurface(nullptr, up, 0.0f, 0.5f);
    ExpectVec(body.velocity, {3, 4, 0}, "leaving");

    // fn = -10, friction 0.5, frame time 0.1, inverse mass 1: c = 0.5.
    body.lastForce = Vec3{0, -10, 0};
    body.velocity = Vec3{3, 0, 0};
    body.RespondToSurface(nullptr, up, 0.5f, 0.0f);
    ExpectVec(body.velocity, {2.5f, 0, 0}, "slowed");
    body.velocity = Vec3{0, 0, 0.4f};
    body.RespondToSurface(nullptr, up, 0.5f, 0.0f);
    ExpectVec(body.velocity, {0, 0, 0}, "stopped");
    // Without pressing into the surface there is no friction.
    body.lastForce = Vec3{0, 10, 0};
    body.velocity = Vec3{3, 0, 0};
    body.RespondToSurface(nullptr, up, 0.5f, 0.0f);
    ExpectVec(body.velocity, {3, 0, 0}, "not pressed");

    // The other body's normal speed is carried, scaled by the elasticity.
    PhysicsBody lift;
    lift.velocity = Vec3{0, 2, 0};
    body.lastForce = Vec3{0, 0, 0};
    body.velocity = Vec3{0, 0, 0};
    body.RespondToSurface(&lift, up, 0.0f, 0.5f);
    ExpectVec(body.velocity, {0, 1, 0}, "carried");
}

TEST(PhysicsBody, TwoBodies)
{
    TestHost host;
    const Vec3 n{0, 1, 0};
    // Equal masses, elasticity 1, e = -2, f = 0: this stops, the other takes it.
    PhysicsBody a, b;
    a.SetMass(1.0f);
    b.SetMass(1.0f);
    a.velocity = Vec3{1, -2, 0};
    b.velocity = Vec3{0, 0, 0};
    EXPECT_EQ(a.ResolveCollision(b, n, 0.0f, 1.0f), 1.0f);
    ExpectVec(a.velocity, {1, 0, 0}, "this");
    ExpectVec(b.velocity, {0, -2, 0}, "other");

    // Separating: nothing happens.
    a.velocity = Vec3{0, 1, 0};
    b.velocity = Vec3{0, 0, 0};
    EXPECT_EQ(a.ResolveCollision(b, n, 0.0f, 1.0f), 0.0f);
    ExpectVec(a.velocity, {0, 1, 0}, "separating");

    // A heavy other: this body rebounds, the result says it still moves in.
    PhysicsBody light, heavy;
    light.SetMass(1.0f);
    heavy.SetMass(3.0f);
    light.velocity = Vec3{0, -4, 0};
    EXPECT_EQ(light.ResolveCollision(heavy, n, 0.0f, 0.5f), 0.5f);
    // e' = -4 + 2 * 4 / (1/3 + 1) = 2; f' = 0 - 8 / 4 = -2.
    ExpectVec(light.velocity, {0, 1, 0}, "rebound scaled by the elasticity");
    ExpectVec(heavy.velocity, {0, -2, 0}, "pushed");
    // The heavy body falling onto the light one keeps moving into it.
    heavy.velocity = Vec3{0, -4, 0};
    light.velocity = Vec3{0, 0, 0};
    EXPECT_EQ(heavy.ResolveCollision(light, n, 0.0f, 0.5f), -1.0f);
    ExpectVec(heavy.velocity, {0, -1, 0}, "e' = -2, scaled");
    ExpectVec(light.velocity, {0, -6, 0}, "f' = -6");

    // A massless other: e' = e, f' = 2e - f.
    PhysicsBody feather;
    a.velocity = Vec3{0, -2, 0};
    feather.velocity = Vec3{0, -1, 0};
    a.ResolveCollision(feather, n, 0.0f, 1.0f);
    ExpectVec(a.velocity, {0, -2, 0}, "keeps its speed");
    ExpectVec(feather.velocity, {0, -3, 0}, "feather");
}

TEST(PhysicsBody, TwoBodiesAgainstImmovableOrMassless)
{
    TestHost host;
    const Vec3 n{0, 1, 0};
    PhysicsBody wall;
    wall.SetMass(1e30f);
    PhysicsBody ball;
    ball.SetMass(1.0f);
    ball.velocity = Vec3{0, -4, 0};
    // Against the immovable: the surface response.
    EXPECT_EQ(ball.ResolveCollision(wall, n, 0.0f, 0.5f), 0.5f);
    ExpectVec(ball.velocity, {0, 2, 0}, "bounced off the wall");
    // The immovable against a movable: the other responds with elasticity 1.
    ball.velocity = Vec3{0, 3, 0};
    EXPECT_EQ(wall.ResolveCollision(ball, n, 0.0f, 0.2f), 0.0f);
    ExpectVec(ball.velocity, {0, -3, 0}, "reflected whole");
    ExpectVec(wall.velocity, {0, 0, 0}, "the wall stays");
    // Two immovables: nothing.
    PhysicsBody other;
    other.SetMass(1e30f);
    EXPECT_EQ(wall.ResolveCollision(other, n, 0.0f, 0.5f), 0.0f);
}

TEST(PhysicsBody, TwoBodyFriction)
{
    TestHost host;
    host.game.frameTime = 0.1f;
    const Vec3 n{0, 1, 0};
    PhysicsBody top, bottom;
    top.SetMass(1.0f);
    bottom.SetMass(1.0f);
    top.velocity = Vec3{3, -1, 0};
    top.lastForce = Vec3{0, -10, 0};   // pressed onto the other: w = 0.5
    // The other's loss takes its last force along the same n, sign and all:
    // a force along n gives a negative loss that lengthens the tangent.
    struct Case {
        float otherForceY;
        float otherSpeedX;
    };
    for (const Case& c : {Case{10.0f, 2.5f}, Case{-10.0f, 1.5f}, Case{0.0f, 2.0f}}) {
        top.velocity = Vec3{3, -1, 0};
        bottom.velocity = Vec3{2, 0, 0};
        bottom.lastForce = Vec3{0, c.otherForceY, 0};
        top.ResolveCollision(bottom, n, 0.5f, 0.0f);
        EXPECT_NEAR(top.velocity.x, 2.5f, kEps) << c.otherForceY;
        EXPECT_NEAR(bottom.velocity.x, c.otherSpeedX, kEps) << c.otherForceY;
    }
}

TEST(PhysicsBody, ClampSpeed)
{
    PhysicsBody body;
    body.velocity = Vec3{90, 120, 0};
    body.ClampSpeed();
    EXPECT_NEAR(body.velocity.Length(), 100.0f, 1e-3f);
    EXPECT_NEAR(body.velocity.x, 60.0f, 1e-3f);
    body.velocity = Vec3{0, 99, 0};
    body.ClampSpeed();
    EXPECT_EQ(body.velocity.y, 99.0f);
}

} // namespace
