// Springs: registration while a rebuild is pending, the chain built from
// the entries, the sub-steps, rider weights and the write-back into the
// actors, frame by frame.
#include "Shared/World/Simulation/WorldActors/SpringManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Regions/RegionPortalServices.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

class Springs : public ::testing::Test {
protected:
    // Set before a manager is built, since the spring system's gravity is derived from the
    // level's.
    Springs() { level.worldSettings.gravity = Vec3{0.0f, -9.8f, 0.0f}; }

    SpringManager* MakeManager(const std::vector<PropertyNode>& keys = {})
    {
        auto* manager = new SpringManager("springs", "", "");
        for (const PropertyNode& key : keys) {
            EntryReader entry(Form::Text, key);
            // The keys are read before the manager enters the level, and a key it does not take
            // fails the test by name.
            EXPECT_TRUE(manager->ReadProperty(entry.Reader())) << key.Key();
        }
        Level::AddAndInitialiseActor(&level, manager, nullptr);
        return manager;
    }
    Actor* MakeLink(const Vec3& at)
    {
        auto* actor = new SimulationTest::TestActor();
        actor->SetPosition(at);
        Level::AddAndInitialiseActor(&level, actor, nullptr);
        return actor;
    }
    // A mass or damping of -1 takes the manager's default. Mass comes first here but damping first
    // in the entry, so the two change places on the way.
    static void Add(SpringManager* manager, Actor* actor, int32_t chain, float mass = -1.0f, float damping = -1.0f)
    {
        manager->AddActor(SpringManager::Entry{ActorRef(actor), chain, damping, mass});
    }
    // The manager's frame, then each link's pending move applied.
    void Frame(SpringManager* manager, float dt)
    {
        // Update leaves each link's move in its motion request and does not place the link itself.
        manager->Update(dt);
        for (int32_t i = 0; i < manager->GetEntryCount(); ++i)
            if (Actor* a = manager->GetEntry(i).actor.Get()) {
                a->SetPosition(a->position + a->motionRequest);
                // Without clearing it, an old move would be added again if the next update left
                // the request alone.
                a->motionRequest = Vec3{0, 0, 0};
            }
    }

    // Declared before the level, so it is still registered while the level deletes its actors.
    SimulationTest::TestHost host;
    Level level{"bridge"};
};

TEST_F(Springs, TakeTheirDefaultsAndKeys)
{
    SpringManager* manager = MakeManager();
    const SpringManager::Data& d = manager->GetData();
    EXPECT_EQ(d.damping, 0.4f);
    EXPECT_EQ(d.gravityForce, 1.0f);
    EXPECT_EQ(d.defaultDamping, 0.0f);
    EXPECT_EQ(d.defaultMass, 1.0f);
    EXPECT_EQ(d.anchorEnds, 0.0f);
    EXPECT_EQ(d.timeScale, 2.0f);
    EXPECT_EQ(d.springTension, 5.0f);
    EXPECT_EQ(d.objectMassScale, 1.0f);
    EXPECT_FALSE(manager->IsVisible());
    EXPECT_FALSE(manager->IsCollidable());
    EXPECT_TRUE(manager->category & 0x400);
    EXPECT_TRUE(manager->IsRebuildPending());

    SpringManager* tuned = MakeManager({PropertyNode::Float("Damping", 0.1f), PropertyNode::Float("GForce", 2.0f),
                                        PropertyNode::Float("DefDamp", 0.3f), PropertyNode::Float("DefMass", 4.0f),
                                        PropertyNode::Float("AnchorEnds", 1.0f), PropertyNode::Float("ScaleTime", 1.0f),
                                        PropertyNode::Float("SpringTension", 6.0f),
                                        PropertyNode::Float("ObjectMassScale", 3.0f)});
    EXPECT_EQ(tuned->GetData().objectMassScale, 3.0f);
    // Both values are -1, so the particle checks below see the DefMass and DefDamp keys.
    Add(tuned, MakeLink({0, 0, 0}), 0, -1.0f, -1.0f);
    // Builds the system without stepping it, so the values can be compared before any motion.
    tuned->Rebuild();
    EXPECT_EQ(tuned->GetSystem().damping, 0.1f);
    EXPECT_EQ(tuned->GetSystem().stiffness, 6.0f);
    // The level's gravity times GForce, over 60: -9.8 x 2 / 60 = -0.327.
    EXPECT_NEAR(tuned->GetSystem().gravity.y, -9.8f * 2.0f / 60.0f, 1e-6f);
    // 1 / 4 from DefMass. The ObjectMassScale of 3 has no part in it.
    EXPECT_EQ(tuned->GetSystem().GetParticle(0).inverseMass, 0.25f);
    EXPECT_EQ(tuned->GetSystem().GetParticle(0).damping, 0.3f);
}

TEST_F(Springs, OneEntryFallsUnlessItsMassIsZero)
{
    SpringManager* manager = MakeManager();
    Actor* loose = MakeLink({0, 10, 0});
    Add(manager, loose, 0);
    // A manager of its own, because entries of one manager would be joined by a spring and pull on
    // each other.
    SpringManager* fixedManager = MakeManager();
    Actor* fixed = MakeLink({5, 10, 0});
    Add(fixedManager, fixed, 0, 0.0f);

    // 0.1 s is taken as 1/30: 12 sub-steps of 2 x (1/30) x 3 / 12 = 1/60.
    Frame(manager, 0.1f);
    Frame(fixedManager, 0.1f);
    EXPECT_EQ(manager->GetSystem().GetSpringCount(), 0);
    const float h = 1.0f / 60.0f;
    const float g = -9.8f / 60.0f;
    // Velocity after k sub-steps: the damping 0.4 takes its share of it.
    float v = 0.0f;
    float y = 10.0f;
    // The position moves with the old velocity before the velocity changes. So the first sub-step
    // leaves y at 10 and sets v to -0.00272, and the second lowers y by 0.000045. Swapping the two
    // lines would put the expected height ahead by a sub-step.
    for (int i = 0; i < 12; ++i) {
        y += h * v;
        v += h * (g - 0.4f * v);
    }
    EXPECT_NEAR(loose->position.y, y, 1e-5f);
    EXPECT_NEAR(manager->GetSystem().GetParticle(0).velocity.y, v, 1e-5f);
    EXPECT_LT(loose->position.y, 10.0f);
    EXPECT_EQ(fixed->position.y, 10.0f);
    for (int i = 0; i < 10; ++i)
        Frame(fixedManager, 1.0f / 60.0f);
    EXPECT_EQ(fixed->position.y, 10.0f);
    // The actor's body is made and kept still: the chain moves it.
    ASSERT_NE(loose->physics, nullptr);
    // The body must not carry the fall as well, or the link would be moved twice.
    EXPECT_EQ(loose->physics->velocity.y, 0.0f);

    // Any mass below 0.0001 fixes the particle, the entry's own or the
    // default that an entry of -1 takes.
    const struct {
        float defaultMass;
        float mass;
    } pinnedCases[] = {{1.0f, 0.00005f}, {0.0f, -1.0f}};
    for (const auto& c : pinnedCases) {
        SpringManager* pinning = MakeManager({PropertyNode::Float("DefMass", c.defaultMass)});
        Actor* pinned = MakeLink({-5, 10, 0});
        Add(pinning, pinned, 0, c.mass);
        for (int i = 0; i < 10; ++i)
            Frame(pinning, 0.1f);
        EXPECT_EQ(pinning->GetSystem().GetParticle(0).inverseMass, 0.0f) << c.defaultMass << " " << c.mass;
        EXPECT_EQ(pinned->position.y, 10.0f) << c.defaultMass << " " << c.mass;
    }
}

TEST_F(Springs, ARopeHangsBetweenFixedEndsAndTurnsAlongTheChain)
{
    // The strong damping lets the rope come to rest within the 600 frames below, so that its shape
    // can be compared.
    SpringManager* manager = MakeManager({PropertyNode::Float("DefDamp", 1.0f)});
    Actor* links[5];
    for (int i = 0; i < 5; ++i)
        links[i] = MakeLink({float(i), 5, 0});
    // Registered out of order; the list keeps chain order.
    for (int i : {4, 0, 2, 1, 3})
        Add(manager, links[i], i, (i == 0 || i == 4) ? 0.0f : 1.0f);
    // Chain order matters because the springs join neighbours in this list.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(manager->GetEntry(i).chain, i);
    Frame(manager, 1.0f / 60.0f);
    EXPECT_EQ(manager->GetSystem().GetSpringCount(), 4);
    EXPECT_EQ(manager->GetSystem().GetSpring(0).stiffness, 8.4f);
    // The rest length is the distance between the two links when the chain is built, here one
    // unit.
    EXPECT_EQ(manager->GetSystem().GetSpring(0).restLength, 1.0f);
    for (int i = 0; i < 600; ++i)
        Frame(manager, 1.0f / 60.0f);
    EXPECT_EQ(links[0]->position.y, 5.0f);
    EXPECT_EQ(links[4]->position.y, 5.0f);
    EXPECT_LT(links[2]->position.y, links[1]->position.y);
    // The rope is symmetric about its middle link, so the second and fourth links hang equally
    // low.
    EXPECT_NEAR(links[1]->position.y, links[3]->position.y, 1e-3f);
    // The first half points down along the chain, the second up; the
    // middle averages both to level.
    Vec3 angles;
    links[1]->GetRotationEuler(angles);
    EXPECT_GT(angles.x, 0.0f);
    links[3]->GetRotationEuler(angles);
    EXPECT_LT(angles.x, 0.0f);
    links[2]->GetRotationEuler(angles);
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    // The turn about y is a quarter circle, about 1.571, as the chain runs along x with no z part.
    EXPECT_NEAR(angles.y, std::atan2(1.0f, 0.0f), 1e-3f);  // along +x
}

TEST_F(Springs, RegistrationEndsWithTheFirstUpdate)
{
    SpringManager* manager = MakeManager();
    Actor* a = MakeLink({0, 0, 0});
    Actor* b = MakeLink({1, 0, 0});
    Actor* late = MakeLink({2, 0, 0});
    // Through the script's call, as "RegSrng" makes it.
    RegionPortalServices::AddSpringActor(manager, a, 0, -1.0f, 1.0f);
    RegionPortalServices::AddSpringActor(b, a, 0, -1.0f, 1.0f);  // not a manager: nothing
    Add(manager, b, 0);  // equal indices keep their order
    EXPECT_EQ(manager->GetEntry(0).actor.Get(), a);
    EXPECT_EQ(manager->GetEntry(1).actor.Get(), b);
    // The entry's fields as separate arguments: actor, index, damping, mass.
    Actor* extra = MakeLink({3, 0, 0});
    // The index 1 puts this one behind the two entries of index 0, although all three were added
    // in turn.
    manager->AddActor(extra, 1, 0.25f, 3.0f);
    ASSERT_EQ(manager->GetEntryCount(), 3);
    EXPECT_EQ(manager->GetEntry(2).actor.Get(), extra);
    EXPECT_EQ(manager->GetEntry(2).chain, 1);
    EXPECT_EQ(manager->GetEntry(2).damping, 0.25f);
    EXPECT_EQ(manager->GetEntry(2).mass, 3.0f);
    manager->AddActor(late, 0, -1.0f, -1.0f);  // the index orders it before the index-1 entry
    // A new entry goes behind those of its own index: a, b and late share index 0, and extra with
    // index 1 moves back.
    EXPECT_EQ(manager->GetEntry(2).actor.Get(), late);
    EXPECT_EQ(manager->GetEntry(3).actor.Get(), extra);
    Frame(manager, 1.0f / 60.0f);
    Add(manager, MakeLink({4, 0, 0}), 2);
    // The first update has closed registration, so the fifth link is dropped without an entry.
    EXPECT_EQ(manager->GetEntryCount(), 4);
    EXPECT_FALSE(manager->IsRebuildPending());
    // Loading again opens registration again.
    manager->Initialise();
    EXPECT_TRUE(manager->IsRebuildPending());
}

TEST_F(Springs, ARiderWeighsDownItsParticleAndTheNeighbours)
{
    // Without gravity and damping the rider's weight is the only load, so the forces can be
    // compared directly.
    SpringManager* manager = MakeManager({PropertyNode::Float("GForce", 0.0f), PropertyNode::Float("Damping", 0.0f)});
    Actor* links[7];
    for (int i = 0; i < 7; ++i) {
        links[i] = MakeLink({float(i), 0, 0});
        Add(manager, links[i], i);
    }
    Actor* rider = MakeLink({3, 1, 0});
    rider->SetRideTarget(links[3]);
    // The rider is found through the link's relations, so this checks that link 3 knows it before
    // the weights are applied.
    ASSERT_NE(links[3]->relations, nullptr);
    ASSERT_EQ(links[3]->relations->firstRider, rider);
    manager->Rebuild();
    // The weights are added to the forces, so these have to start from zero.
    manager->GetSystem().ClearForces();
    manager->ApplyRiderWeights();
    // The full weight falls on the ridden link 3, 0.7 of it on links 2 and 4 and 0.3 on links 1
    // and 5. Links 0 and 6, three away, get nothing.
    const float expected[7] = {0.0f, -0.3f, -0.7f, -1.0f, -0.7f, -0.3f, 0.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(manager->GetSystem().GetParticle(i).force.y, expected[i], 1e-6f) << i;
    Frame(manager, 1.0f / 60.0f);
    // Nothing is anchored here, so the loaded links sink, and the ridden one sinks further than
    // the one two places away.
    EXPECT_LT(links[3]->position.y, links[1]->position.y);
    EXPECT_LT(links[1]->position.y, 0.0f);
}

TEST_F(Springs, AnIndexOutOfRangeIsLoggedAndSkipped)
{
    // Made before the manager, so that it is there for whatever the manager logs.
    WorldTest::LogLines log;
    SpringManager* manager = MakeManager();
    Actor* a = MakeLink({0, 0, 0});
    Actor* stray = MakeLink({3, 0, 0});
    // Mass 0 pins the valid link, so any movement seen below would come from the stray one.
    Add(manager, a, 0, 0.0f);
    Add(manager, stray, 7);
    Frame(manager, 1.0f / 60.0f);
    // Two entries make 0 and 1 the valid indices. The message names the manager and appears once.
    EXPECT_EQ(log.Count("SpringManager 'springs': chain index 7 is outside 0 to 1\n"), 1);
    EXPECT_EQ(stray->position.x, 3.0f);
    EXPECT_EQ(stray->motionRequest.y, 0.0f);
    EXPECT_EQ(a->position.y, 0.0f);
}

TEST_F(Springs, CoincidentParticlesAddNoForce)
{
    SpringSystem system;
    // Both particles of a fresh system lie at the same point, so the spring between them has
    // length 0 and no direction.
    system.Resize(2);
    system.BuildChain();
    ASSERT_EQ(system.GetSpringCount(), 1);
    system.gravity = Vec3{0, 0, 0};
    // Both copies of the particle state hold the same values before the step.
    system.CopyCurrentToNext();
    system.Step(1.0f / 60.0f);
    for (int i = 0; i < 2; ++i) {
        // Dividing by the zero length would give NaN, which would then spread through each later
        // sub-step.
        EXPECT_FALSE(std::isnan(system.GetParticle(i).position.x));
        EXPECT_EQ(system.GetParticle(i).velocity.y, 0.0f);
    }
}

} // namespace
