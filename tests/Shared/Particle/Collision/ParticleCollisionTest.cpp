// Particles sweeping through a level's actors: the responses "Collided"
// events ask for, passing through actors no event answers, the stuck and
// wedged rules, the sweep budget, transform-driven sweeps and clearance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../Runtime/RuntimeTestSupport.h"
#include "Shared/Particle/Collision/ParticleCollisionContext.h"
#include "Shared/Particle/Collision/QuadraticFormula.h"
#include "Shared/World/Events/Causes/CauseFactory.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/Link.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

using RuntimeTest::World;

// An actor that records the particles that hit it and answers as told.
class Target : public Actor {
public:
    Target() : Actor("target", "", "") {}
    bool OnParticleCollision(Particle* particle, ContactRecord* contact) override
    {
        hits.push_back(particle);
        fractions.push_back(contact->m_hit.t);
        return accepts;
    }
    bool accepts = true;
    std::vector<Particle*> hits;
    std::vector<float> fractions;
};

// The event of a "Collided" link: runs the action on the particle.
class TestEvent : public Event {
public:
    explicit TestEvent(std::function<void(Particle*)> action) : m_action(std::move(action)) {}
    void ExecuteAtPoint(Particle* context) override { m_action(context); }

private:
    std::function<void(Particle*)> m_action;
};

class Collision : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.level.actorGrid->Build(Vec3{-100.0f, -100.0f, -100.0f}, Vec3{100.0f, 100.0f, 100.0f});
        world.AddParticle("holder", 1000.0f);
        ball = world.AddParticle("ball", 100.0f);
        ball->m_flags |= PDF_KINEMATIC | PDF_NOT_DRAWN;
        ball->m_maxSpeed = -1.0f;
        ball->m_maxSpin = -1.0f;
        ball->m_radius = 0.1f;
        world.AddEffect("throw", { { "ball", nullptr } });
    }
    Target* AddBox(const Vec3& centre, const Vec3& size)
    {
        auto* t = new Target();
        t->category = 1;
        t->collideMask = 1;
        t->SetPosition(centre);
        Level::AddAndInitialiseActor(&world.level, t, nullptr);
        t->SetBoundingRadius(0.0f, false);
        t->collisionShapes->AddBox(size);
        t->UpdateBoundingRadius();
        t->RefreshSpatialHandle();
        return t;
    }
    Target* AddFloor() { return AddBox(Vec3{0.0f, -1.0f, 0.0f}, Vec3{100.0f, 2.0f, 100.0f}); }
    // A "Collided" link on the ball whose event runs the action.
    void OnCollided(std::function<void(Particle*)> action)
    {
        auto* link = new Link();
        link->SetCause(CreateEngineCause("Collided"));
        link->GetEvents().Append(new TestEvent(std::move(action)));
        ASSERT_EQ(link->GetCauseId(), 1);
        ball->m_links.Insert(link);
        ball->m_flags |= PDF_HAS_COLLISION_LINKS;
    }
    void Bounce(float bounce, float friction)
    {
        OnCollided([this, bounce, friction](Particle* p) {
            ++collided;
            p->ApplyCollision(*world.level.currentContact, bounce, friction);
        });
    }
    Particle* Throw(const Vec3& at, const Vec3& velocity, float gravityScale = 0.0f)
    {
        ball->m_velocity = velocity;
        ball->m_gravityScale = gravityScale;
        return world.Spawn("throw", at);
    }
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds - dt / 2; t += dt)
            world.Frame(dt, false);
    }
    World world;
    ParticleDefinition* ball = nullptr;
    int collided = 0;
};

TEST(QuadraticFormulaTest, RootsInOrderAndNoneBelowZeroDiscriminant)
{
    struct Case {
        float a, b, c;
        bool real;
        float r1, r2;
    } cases[] = {
        { 1.0f, -3.0f, 2.0f, true, 1.0f, 2.0f },
        { 1.0f, 2.0f, 1.0f, true, -1.0f, -1.0f },
        { -1.0f, 0.0f, 4.0f, true, 2.0f, -2.0f },  // a < 0: r1 is the larger
        { 1.0f, 0.0f, 1.0f, false, 7.0f, 7.0f },
    };
    for (const Case& c : cases) {
        float r1 = 7.0f, r2 = 7.0f;
        EXPECT_EQ(QuadraticFormula(c.a, c.b, c.c, &r1, &r2), c.real);
        EXPECT_FLOAT_EQ(r1, c.r1);
        EXPECT_FLOAT_EQ(r2, c.r2);
    }
}

// Without gravity the response is the plain split of the velocity: the
// normal part times -bounce, the tangential part times friction.
TEST_F(Collision, BounceAndFrictionSplitTheVelocity)
{
    struct Case {
        float bounce, friction;
        Vec3 after;
        bool belowFloor;
        int contacts;
    } cases[] = {
        { 0.5f, 0.8f, Vec3{2.4f, 3.0f, 0.0f}, false, 1 },
        { 1.0f, 1.0f, Vec3{3.0f, 6.0f, 0.0f}, false, 1 },
        // A negative bounce reflects nothing and lets the particle through;
        // still touching the top, the next step meets it once more.
        { -1.0f, 1.0f, Vec3{3.0f, -6.0f, 0.0f}, true, 2 },
    };
    Target* floor = AddFloor();
    float bounce = 0.0f, friction = 0.0f;
    OnCollided([&](Particle* p) {
        ++collided;
        p->ApplyCollision(*world.level.currentContact, bounce, friction);
    });
    for (const Case& c : cases) {
        bounce = c.bounce, friction = c.friction;
        collided = 0;
        floor->hits.clear();
        Particle* p = Throw(Vec3{0.0f, 1.0f, 0.0f}, Vec3{3.0f, -6.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        Run(0.5f);
        EXPECT_EQ(collided, c.contacts) << c.bounce;
        ASSERT_EQ(floor->hits.size(), size_t(c.contacts));
        EXPECT_NEAR(p->m_velocity.x, c.after.x, 1e-3f) << c.bounce;
        EXPECT_NEAR(p->m_velocity.y, c.after.y, 1e-3f) << c.bounce;
        EXPECT_EQ(p->GetPosition().y < 0.0f, c.belowFloor) << c.bounce;
        p->Kill();
    }
}

// Falling under gravity with bounce 0.5 and friction 0.8: each rebound is
// slower, it never sinks into the floor, and it comes to rest.
TEST_F(Collision, FallingParticleSettlesOnTheFloor)
{
    AddFloor();
    Bounce(0.5f, 0.8f);
    RuntimeTest::LogCapture log;
    Particle* p = Throw(Vec3{0.0f, 2.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}, 1.0f);
    ASSERT_NE(p, nullptr);
    float lowest = 10.0f;
    float firstRebound = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        const float before = p->m_velocity.y;
        world.Frame(1.0f / 60.0f, false);
        lowest = std::min(lowest, p->GetPosition().y);
        if (firstRebound == 0.0f && before < 0.0f && p->m_velocity.y > 0.0f) {
            firstRebound = p->m_velocity.y;
            // Dropped from 2 m it meets the floor at about 6.2 m/s.
            EXPECT_NEAR(firstRebound, 0.5f * std::sqrt(2.0f * 9.81f * 1.9f), 0.35f);
            EXPECT_NEAR(p->m_velocity.x, 0.8f, 1e-3f);
        }
    }
    EXPECT_GT(firstRebound, 0.0f);
    EXPECT_GE(collided, 3);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_EQ(p->m_velocity.x, 0.0f);
    EXPECT_EQ(p->m_velocity.y, 0.0f);
    EXPECT_EQ(p->m_gravity, 0.0f);
    EXPECT_NEAR(p->GetPosition().y, 0.1f, 0.05f);
    EXPECT_EQ(log.Count("Bad values passed into QuadraticFormula"), 0);
}

// No event answers: the particle passes every actor it meets, each once;
// an actor that refuses the particle raises no "Collided".
TEST_F(Collision, UnansweredAndRefusedContactsPassThrough)
{
    Target* first = AddBox(Vec3{0.0f, 0.0f, 2.0f}, Vec3{2.0f, 2.0f, 0.5f});
    Target* second = AddBox(Vec3{0.0f, 0.0f, 4.0f}, Vec3{2.0f, 2.0f, 0.5f});
    second->accepts = false;
    OnCollided([this](Particle*) { ++collided; });
    Particle* p = Throw(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 60.0f});
    Run(0.2f);
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(second->hits.size(), 1u);
    EXPECT_EQ(collided, 1);
    EXPECT_GT(p->GetPosition().z, 6.0f);
    EXPECT_NEAR(p->m_velocity.z, 60.0f, 1e-3f);
    EXPECT_EQ(world.manager.m_collisionActor, nullptr);
}

// A definition without a "Collided" link never sweeps.
TEST_F(Collision, WithoutACollidedLinkNothingIsSwept)
{
    Target* floor = AddFloor();
    Particle* p = Throw(Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.0f, -60.0f, 0.0f});
    Run(0.2f);
    EXPECT_TRUE(floor->hits.empty());
    EXPECT_LT(p->GetPosition().y, -5.0f);
}

// A cause that kills the particle stops its sweep where the contact put it.
TEST_F(Collision, KilledInTheCauseStopsAtTheContact)
{
    AddFloor();
    Vec3 seenPrevious{0.0f, 0.0f, 0.0f};
    ParticleManager* manager = &world.manager;
    Vec3 normal{0.0f, 0.0f, 0.0f};
    OnCollided([&](Particle* p) {
        seenPrevious = p->m_previousPosition;
        normal = manager->m_collisionNormal;
        EXPECT_EQ(ParticleCollisionContext::Get().sweptParticle, p);
        EXPECT_TRUE(p->HasFlag(PF_UPDATE_RUNNING));
        p->SetAlive(false);
    });
    Particle* p = Throw(Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f});
    Run(1.0f / 60.0f);
    p->m_displacement = Vec3{0.0f, -2.0f, 0.0f};
    EXPECT_TRUE(p->TestCollision(1.0f / 30.0f));
    EXPECT_FALSE(p->IsAlive());
    EXPECT_NEAR(seenPrevious.y, 0.1f, 0.01f);  // the contact point
    EXPECT_NEAR(normal.y, 1.0f, 1e-4f);
    // Moved just past the contact (no response), not the rest of the way.
    EXPECT_NEAR(p->m_position.y, 1.0f - 2.0f * 0.451f, 1e-4f);
    EXPECT_EQ(world.level.currentContact, nullptr);
    EXPECT_EQ(ParticleCollisionContext::Get().sweptParticle, nullptr);
}

// Inside three overlapping actors that no event answers, every sweep meets
// another one at fraction 0: the step gives up after its sweep budget.
TEST_F(Collision, SweepsPerStepAreBounded)
{
    Target* boxes[3];
    for (int i = 0; i < 3; ++i)
        boxes[i] = AddBox(Vec3{0.0f, 0.0f, 0.0f}, Vec3{4.0f + i, 4.0f + i, 4.0f + i});
    OnCollided([](Particle*) {});
    Particle* p = Throw(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f});
    Run(1.0f / 60.0f);
    for (Target* t : boxes)
        t->hits.clear();
    p->m_displacement = Vec3{0.0f, 0.0f, 0.0f};
    p->m_displacement.z = 5.0f;
    p->TestCollision(1.0f / 60.0f);
    size_t sweeps = 0;
    for (Target* t : boxes)
        sweeps += t->hits.size();
    EXPECT_LE(sweeps, 16u);
    EXPECT_TRUE(std::isfinite(p->m_position.z));
}

// Two responses already solved and a third contact at the start of the
// motion: the particle is wedged and stops.
TEST_F(Collision, WedgedParticleStops)
{
    AddFloor();
    Bounce(0.5f, 1.0f);
    Particle* p = Throw(Vec3{0.0f, 0.5f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f});
    Run(1.0f / 60.0f);
    ContactRecord contact;
    ASSERT_TRUE(world.level.CastRayEx(&contact, nullptr, 0x8003, Vec3{0.0f, 0.1f, 0.0f}, Vec3{0.0f, -1.0f, 0.0f},
        0.1f, 0x20));
    contact.m_hit.t = 0.0f;
    ParticleCollisionContext& context = ParticleCollisionContext::Get();
    context.sweptParticle = p;
    context.responsesSolved = 2;
    p->m_velocity = Vec3{1.0f, -3.0f, 0.0f};
    p->m_angularVelocityZ = 2.0f;
    p->ApplyCollision(contact, 0.5f, 1.0f);
    context.sweptParticle = nullptr;
    EXPECT_EQ(p->m_velocity.y, 0.0f);
    EXPECT_EQ(p->m_velocity.x, 0.0f);
    EXPECT_EQ(p->m_angularVelocityZ, 0.0f);
    EXPECT_FALSE(p->HasFlag(PF_RESPONSE_APPLIED));
}

// The response to a contact met by another particle's sweep: the move to
// the contact stops short of it when bouncing and passes it otherwise, the
// spin keeps |bounce| of itself, and a slow particle settles when either
// the bounce or the friction takes speed away.
TEST_F(Collision, ResolvingAContactBacksOffSpinsAndSettles)
{
    struct Case {
        const char* what;
        float bounce, friction;
        Vec3 velocity;
        float y;        // after the move to the contact at t = 0.5 of (0, -1, 0)
        float spin;     // of 2
        bool settled;
    } cases[] = {
        {"bouncing: short of the contact", 0.5f, 1.0f, Vec3{3.0f, -6.0f, 0.0f}, 4.501f, 1.0f, false},
        {"not bouncing: past it", -0.5f, 1.0f, Vec3{3.0f, -6.0f, 0.0f}, 4.499f, 1.0f, false},
        {"a bounce of 0: past it too", 0.0f, 1.0f, Vec3{3.0f, -6.0f, 0.0f}, 4.499f, 0.0f, false},
        {"slow, friction only", 1.0f, 0.5f, Vec3{0.2f, -0.3f, 0.1f}, 4.501f, 0.0f, true},
        {"slow, bounce only", 0.5f, 1.0f, Vec3{0.2f, -0.3f, 0.1f}, 4.501f, 0.0f, true},
        {"slow, neither", 1.0f, 1.0f, Vec3{0.2f, -0.3f, 0.1f}, 4.501f, 2.0f, false},
    };
    ContactRecord contact;
    contact.m_hit.normal = Vec3{0.0f, 1.0f, 0.0f};
    contact.m_hit.t = 0.5f;
    for (const Case& c : cases) {
        Particle* p = Throw(Vec3{0.0f, 5.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        p->m_position = Vec3{0.0f, 5.0f, 0.0f};
        p->m_displacement = Vec3{0.0f, -1.0f, 0.0f};
        p->m_velocity = c.velocity;
        p->m_angularVelocityZ = 2.0f;
        p->ResolveContact(contact, c.bounce, c.friction, 0.0f);
        EXPECT_NEAR(p->m_position.y, c.y, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(p->m_angularVelocityZ, c.spin) << c.what;
        EXPECT_EQ(p->m_velocity.LengthSquared() == 0.0f, c.settled) << c.what;
        p->Kill();
    }
}

// A formula-driven particle sweeps its motion since the last frame; a kill
// in the cause ends its update.
TEST_F(Collision, TransformDrivenParticleRaisesCollided)
{
    Target* wall = AddBox(Vec3{0.0f, 0.0f, 3.0f}, Vec3{4.0f, 4.0f, 0.5f});
    ParticleDefinition* mover = world.AddParticle("mover", 100.0f);
    mover->m_flags |= PDF_NOT_DRAWN;
    mover->m_radius = 0.1f;
    world.AddEffect("slide", { { "holder", nullptr }, { "mover", nullptr } });
    Particle* p = world.Spawn("slide");
    ASSERT_NE(p, nullptr);
    p = static_cast<ParticleEmitter*>(p)->GetFirstChild();
    auto* link = new Link();
    link->SetCause(CreateEngineCause("Collided"));
    link->GetEvents().Append(new TestEvent([this](Particle* q) {
        ++collided;
        q->SetAlive(false);
    }));
    mover->m_links.Insert(link);
    mover->m_flags |= PDF_HAS_COLLISION_LINKS;
    world.Frame(1.0f / 60.0f, false);
    // Moved through the wall since the last frame.
    p->m_previousPosition = Vec3{0.0f, 0.0f, 0.0f};
    p->m_transform.m[3][2] = 6.0f;
    EXPECT_TRUE(p->TestTransformCollision());
    EXPECT_EQ(collided, 1);
    EXPECT_EQ(wall->hits.size(), 1u);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_EQ(p->m_previousPosition.z, 0.0f);  // given back
}

// A sphere part's contact names the part's centre, carried into the world
// through the part's place and the actor's turn, as its point: events that
// put things at the contact point put them there, inside the actor. The
// particle's own contact point is its centre at the touch, the two radii
// away from the part's centre.
TEST_F(Collision, ASpherePartsContactPointIsItsCentre)
{
    struct Case {
        const char* name;
        Vec3 actorAt;
        float yaw;
        Vec3 partAt;
        Vec3 from;
        Vec3 velocity;
        Vec3 centre;
        Vec3 touch;
    } cases[] = {
        { "raised part", Vec3{0.0f, 0.0f, 24.0f}, 0.0f, Vec3{0.0f, 1.5f, 0.0f}, Vec3{0.0f, 1.5f, 20.0f},
            Vec3{0.0f, 0.0f, 12.0f}, Vec3{0.0f, 1.5f, 24.0f}, Vec3{0.0f, 1.5f, 23.6f} },
        { "turned actor", Vec3{5.0f, 0.0f, 0.0f}, 3.14159265f, Vec3{1.0f, 0.0f, 0.0f}, Vec3{4.0f, 0.0f, -4.0f},
            Vec3{0.0f, 0.0f, 12.0f}, Vec3{4.0f, 0.0f, 0.0f}, Vec3{4.0f, 0.0f, -0.4f} },
    };
    Vec3 point{0.0f, 0.0f, 0.0f};
    Vec3 touch{0.0f, 0.0f, 0.0f};
    OnCollided([&](Particle* p) {
        ++collided;
        point = world.level.currentContact->GetPoint();
        touch = p->m_previousPosition;
        p->SetAlive(false);
    });
    for (const Case& c : cases) {
        auto* t = new Target();
        t->category = 1;
        t->collideMask = 1;
        t->SetPosition(c.actorAt);
        t->SetRotationEuler(Vec3{0.0f, c.yaw, 0.0f});
        Level::AddAndInitialiseActor(&world.level, t, nullptr);
        t->SetBoundingRadius(0.0f, false);
        t->collisionShapes->AddSphereAt(0.3f, c.partAt);
        t->UpdateBoundingRadius();
        t->RefreshSpatialHandle();
        collided = 0;
        Throw(c.from, c.velocity);
        Run(0.5f);
        ASSERT_EQ(collided, 1) << c.name;
        // The turn's sine and cosine are the engine's approximations.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR((&point.x)[axis], (&c.centre.x)[axis], 1e-3f) << c.name << " axis " << axis;
            EXPECT_NEAR((&touch.x)[axis], (&c.touch.x)[axis], 1e-3f) << c.name << " axis " << axis;
        }
    }
}

// Clearance: a small footprint in the middle of a floor is carried; one
// that hangs over the edge is clear; no actor, no answer.
TEST_F(Collision, ClearanceOfTheContactSurface)
{
    AddBox(Vec3{0.0f, -1.0f, 0.0f}, Vec3{4.0f, 2.0f, 4.0f});
    Particle* p = Throw(Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f});
    Run(1.0f / 60.0f);
    EXPECT_FALSE(p->CheckClearance());  // no current contact
    ContactRecord contact;
    ASSERT_TRUE(world.level.CastRayEx(&contact, nullptr, 0x8003, Vec3{-1.0f, 1.0f, 0.0f}, Vec3{1.0f, -2.0f, 0.0f},
        0.0f, 0x20));
    world.level.currentContact = &contact;
    p->m_size = Vec3{0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(p->CheckClearance());
    p->m_size = Vec3{3.0f, 3.0f, 3.0f};
    EXPECT_TRUE(p->CheckClearance());
    contact.m_other = nullptr;
    EXPECT_FALSE(p->CheckClearance());
    world.level.currentContact = nullptr;
}

} // namespace
