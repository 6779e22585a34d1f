// The swaying tree and the bush: the keys and the default fall direction,
// the sway, falls by damage or a player close by (and never without
// "STFall"), the crush at the start of a fall, the fall with its bounces,
// the landing sweep's damage, the bush's shake and slowdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/SwayingTreeAI.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "../Enemy/EnemyAITestSupport.h"

using AITest::Frames;
using GameTest::World;

namespace {

// A soldier that notes the crushes.
class Soldier : public HumanAI {
public:
    Soldier() : HumanAI("soldier", "HumanAI", "") {}
    // The point is recorded before the base class runs, so a test can count the crushes and read
    // where each came from while the soldier still reacts as a HumanAI does.
    void Crush(const Vec3& point) override
    {
        crushedFrom.push_back(point);
        HumanAI::Crush(point);
    }
    std::vector<Vec3> crushedFrom;
};

// A tree with a trunk of the height (one box part), or none.
SwayingTreeAI* Tree(World& world, const Vec3& at, float height, const std::function<void(SwayingTreeAI&)>& keys = {})
{
    // Health, keys and the caller's own changes all go in before world.Add, because tests read
    // values derived from them, such as m_defaultFallDirection and m_swayPhase, right after this
    // helper returns.
    auto* tree = new SwayingTreeAI;
    World::GiveHealth(tree, 10.0f);
    tree->m_canFall = 1;
    tree->m_swayAmount = 0.1f;
    tree->m_swaySpeed = 1.0f;
    tree->m_fallSpeedKey = 4.0f;
    tree->m_bounce = 0.3f;
    // Calling an empty std::function throws, so the default argument has to be tested first.
    if (keys)
        keys(*tree);
    world.Add(tree, at);
    tree->on = 1;
    // Without a height: a shape list without parts.
    if (!tree->collisionShapes)
        tree->collisionShapes = new CollisionShapeList;
    // Drops whatever shapes the set-up gave the tree. The trunk below is then its one part, and a
    // height of 0 leaves an empty list rather than a null one.
    tree->collisionShapes->DeleteAll();
    if (height > 0.0f) {
        // The height is the y size of the box, and the distances in the tests follow from it: a
        // trunk of 6 reaches 1.5 * 6 = 9 when it crushes.
        CollisionPrimitive* trunk = tree->collisionShapes->AddBox(Vec3{0.6f, height, 0.6f});
        trunk->m_part.size = Vec3{0.6f, height, 0.6f};
    }
    return tree;
}

// The states a tree passes through in up to the frames (each once).
std::vector<int32_t> StatesThrough(World& world, SwayingTreeAI* tree, int32_t frames)
{
    // The state is sampled after each frame and kept when it differs from the last one kept. A run
    // of equal states becomes one entry, but a state that returns later is listed again: falling,
    // bounce, falling gives three entries. The state before the first frame is not in the list,
    // and one entered and left within a single frame is missed.
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < frames; ++i) {
        Frames(world, 1, 1.0f / 30.0f);
        const int32_t state = tree->GetStateId();
        if (seen.empty() || seen.back() != state)
            seen.push_back(state);
    }
    return seen;
}

} // namespace

TEST(SwayingTrees, KeysTheDefaultDirectionAndTheSway)
{
    World world;
    // This tree joins no world, so the checks on it read what the constructor alone sets.
    SwayingTreeAI plain;
    EXPECT_FLOAT_EQ(plain.m_shakeCount, 2.0f);
    // Row 7 has id 3, so a row's index in the table cannot be taken for its state id.
    EXPECT_EQ(plain.GetModeTable()[7].id, 3) << "StartToFall stands twice";

    SwayingTreeAI* tree = Tree(world, {4, 0, 0}, 0.0f, [](SwayingTreeAI& t) {
        t.m_defaultFallAngle = 90.0f;
        t.m_phaseShift = 0.5f;
        t.m_swayAmount = 0.2f;
        t.m_swaySpeed = 2.0f;
    });
    EXPECT_EQ(tree->GetStateId(), SwayingTreeAI::kSwaying);
    // An angle of 90 points the fall along +x, while the default angle leaves it along -z, as the
    // pine in the next test shows.
    EXPECT_NEAR(tree->m_defaultFallDirection.x, 1.0f, 1e-3f) << "(0, 0, -1) turned by 270 degrees";
    EXPECT_NEAR(tree->m_defaultFallDirection.z, 0.0f, 1e-3f);
    // The 2.0 matches the X position of 4 times the m_phaseShift of 0.5, so two trees with the
    // same keys at different X do not sway in step.
    EXPECT_NEAR(tree->m_swayPhase, 2.0f + 0.02f, 1e-4f) << "out of step by its X position";
    // Both start at the wrong end so that the first sample replaces them. That works because the
    // angle stays within about 0.2 of zero, well inside -1 to 1.
    float lowest = 1.0f;
    float highest = -1.0f;
    for (int32_t i = 0; i < 300; ++i) {
        Frames(world, 1);
        const float x = tree->GetEulerAngles().x;
        lowest = x < lowest ? x : lowest;
        highest = x > highest ? x : highest;
        ASSERT_LE(Fabs(x), 0.2f + 1e-5f);
    }
    // A full swing from -0.2 to 0.2 spans 0.4. Asking for more than half of it proves movement
    // without depending on the phase at which the 300 frames begin or end.
    EXPECT_GT(highest - lowest, 0.2f) << "it sways";
}

TEST(SwayingTrees, ATreeThatCannotFallNeverFallsAndOneThatCanFallsWhenItsHealthIsGone)
{
    World world;
    SwayingTreeAI* oak = Tree(world, {0, 0, 0}, 6.0f, [](SwayingTreeAI& t) { t.m_canFall = 0; });
    // 50 damage against 10 health leaves nothing, so it is m_canFall = 0 that keeps this tree
    // upright; the pine below falls once its 10 are gone.
    oak->TakeDamage(DamageInfo(50.0f, 0), true);
    Frames(world, 3);
    EXPECT_LE(oak->GetHealth(), 0.0f);
    EXPECT_EQ(oak->GetStateId(), SwayingTreeAI::kSwaying);
    EXPECT_FLOAT_EQ(oak->wake.radius, 0.0f);
    EXPECT_NE(oak->a_fl & 0x2u, 0u);

    SwayingTreeAI* pine = Tree(world, {20, 0, 0}, 6.0f);
    // Two hits of 5 against 10 health: the first leaves 5 and the tree sways on, the second
    // reaches 0. The state changes inside TakeDamage, as no frame runs between the hit and the
    // check.
    pine->TakeDamage(DamageInfo(5.0f, 0), true);
    EXPECT_EQ(pine->GetStateId(), SwayingTreeAI::kSwaying) << "health left";
    pine->TakeDamage(DamageInfo(5.0f, 0), true);
    EXPECT_EQ(pine->GetStateId(), SwayingTreeAI::kStartToFall);
    EXPECT_NEAR(pine->m_fallDirection.z, -1.0f, 1e-3f) << "no contact direction: the default one";
}

TEST(SwayingTrees, TheFallCrushesTheSoldiersInItsWayThenBouncesAndLiesStill)
{
    World world;
    SwayingTreeAI* tree = Tree(world, {0, 0, 0}, 6.0f, [](SwayingTreeAI& t) { t.m_alwaysDefault = 1; });
    // The trunk of 6 reaches 9 along -z. This soldier stands 8 away and is hit, and the one at 9.5
    // is too far. The one at (6, 0, -6) is about 8.5 away, so distance alone would include him and
    // it is the direction that rules him out.
    auto* inWay = AITest::Creature<Soldier>(world, {0, 0, -8});
    auto* beside = AITest::Creature<Soldier>(world, {6, 0, -6});
    auto* beyond = AITest::Creature<Soldier>(world, {0, 0, -9.5f});
    inWay->ForceBehaviour(EnemyAI::kDoNothing);
    tree->TakeDamage(DamageInfo(10.0f, 0), true);
    // One frame is enough, because the crush happens as the fall starts and the tree is already in
    // kFalling when the frame ends.
    Frames(world, 1);
    ASSERT_EQ(inWay->crushedFrom.size(), 1u) << "within 1.5 heights in the fall direction";
    EXPECT_FLOAT_EQ(inWay->crushedFrom[0].x, 0.0f);
    EXPECT_TRUE(beside->crushedFrom.empty()) << "45 degrees off the fall";
    EXPECT_TRUE(beyond->crushedFrom.empty()) << "beyond the reach of 9";
    EXPECT_EQ(tree->GetStateId(), SwayingTreeAI::kFalling);
}

TEST(SwayingTrees, WithoutAPartItLandsWhenItsProgressPassesOneAndBouncesToRest)
{
    World world;
    SwayingTreeAI* tree = Tree(world, {0, 0, 0}, 0.0f, [](SwayingTreeAI& t) { t.m_fallTurn = 0.2f; });
    // The flag is set by hand so that the later check on IsCollidable has something for the
    // landing to switch off.
    tree->stateFlags |= Actor::kStateCollides;
    tree->TakeDamage(DamageInfo(10.0f, 0), true);
    const std::vector<int32_t> states = StatesThrough(world, tree, 300);
    // An ASSERT, since the index and back() below would be undefined on an empty list.
    ASSERT_GE(states.size(), 4u);
    // TakeDamage already put the tree in kStartToFall, which is over by the end of the first
    // frame, so the first sample is kFalling.
    EXPECT_EQ(states[0], SwayingTreeAI::kFalling);
    EXPECT_EQ(states.back(), SwayingTreeAI::kDead);
    int32_t bounces = 0;
    for (int32_t s : states)
        bounces += s == SwayingTreeAI::kBounce;
    EXPECT_GE(bounces, 1);
    // One halving takes 0.2 to 0.1, which is not below 0.1, so passing needs at least a second
    // one, to 0.05.
    EXPECT_LT(tree->m_fallTurn, 0.1f) << "halved at each bounce";
    EXPECT_FALSE(tree->IsCollidable()) << "collision off once it lies still";
    // Lying along its default direction (-z).
    Matrix lying;
    // The pose is judged by where the top of the trunk ends up, not by the Euler angles
    // themselves, as different angles can describe the same pose.
    lying.SetRotationXYZ(tree->GetEulerAngles());
    Vec3 top;
    lying.TransformVector(top, Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(top.y, 0.0f, 0.1f);
    EXPECT_NEAR(top.z, -1.0f, 0.1f);

    SwayingTreeAI* kept = Tree(world, {30, 0, 0}, 0.0f, [](SwayingTreeAI& t) { t.m_keepCollision = 1; });
    kept->stateFlags |= Actor::kStateCollides;
    kept->TakeDamage(DamageInfo(10.0f, 0), true);
    // Checked before the fall, so the last line shows collision that stayed on and not a flag that
    // was switched on along the way.
    ASSERT_TRUE(kept->IsCollidable());
    StatesThrough(world, kept, 300);
    EXPECT_EQ(kept->GetStateId(), SwayingTreeAI::kDead);
    EXPECT_TRUE(kept->IsCollidable()) << "\"STClsn\"";
}

TEST(SwayingTrees, WithoutAHorizontalFallDirectionItFallsAlongTheWorldsBackAxisInTheTouchersFrame)
{
    // The world's -z taken into the toucher's frame: -z for a toucher facing
    // as the world does, +z for one turned half round.
    struct Case {
        float toucherYaw;
        float topZ;
    };
    World world;
    float at = 0.0f;
    for (const Case& c : {Case{0.0f, -1.0f}, Case{kPi, 1.0f}}) {
        // Each case gets a fresh tree 30 units further along, away from the one already lying
        // down.
        at += 30.0f;
        SwayingTreeAI* tree = Tree(world, {at, 0, 0}, 0.0f);
        Actor* toucher = world.Add(new Actor("toucher", "", ""), Vec3{at, 0, 5});
        toucher->SetRotationEuler(Vec3{0.0f, c.toucherYaw, 0.0f});
        tree->TakeDamage(DamageInfo(10.0f, 0), true);
        // Both values are written after TakeDamage, since the tree already holds a fall direction
        // by then and an earlier write could be replaced. They must also come before the first
        // frame, in which the fall begins. A vector straight down has no horizontal part to fall
        // along.
        tree->m_lastToucher.Set(toucher);
        tree->m_fallDirection = Vec3{0.0f, -1.0f, 0.0f};  // a blow from above
        StatesThrough(world, tree, 300);
        ASSERT_EQ(tree->GetStateId(), SwayingTreeAI::kDead) << c.toucherYaw;
        Matrix lying;
        lying.SetRotationXYZ(tree->GetEulerAngles());
        Vec3 top;
        lying.TransformVector(top, Vec3{0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(top.y, 0.0f, 0.1f) << c.toucherYaw;
        EXPECT_NEAR(top.z, c.topZ, 0.1f) << c.toucherYaw;
    }
}

TEST(SwayingTrees, LandingDamageByWhatItHitsAndNeverAnotherTree)
{
    // Declared before the world, which is given its address: locals are destroyed in reverse
    // order, so the geometry outlives its user.
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    auto make = [&](uint32_t category) {
        auto* actor = world.Add(new Actor("thing", "Thing", ""), Vec3{0, 0, 0});
        actor->category = category;
        return actor;
    };
    // LandingDamage is called through the class, so the amounts can be checked without a fall.
    // Categories 0x40 and 0x8 give 15 and 35, a soldier takes 750 and the plain actor with 0x1
    // takes 255.
    EXPECT_FLOAT_EQ(SwayingTreeAI::LandingDamage(make(0x40)), 15.0f);
    EXPECT_FLOAT_EQ(SwayingTreeAI::LandingDamage(make(0x8)), 35.0f);
    EXPECT_FLOAT_EQ(SwayingTreeAI::LandingDamage(AITest::Creature<Soldier>(world, {0, 0, 0})), 750.0f);
    EXPECT_FLOAT_EQ(SwayingTreeAI::LandingDamage(make(0x1)), 255.0f);

    // A trunk of 6 falling toward +x sweeps a barrel and another tree.
    SwayingTreeAI* tree = Tree(world, {0, 0, 20}, 6.0f, [](SwayingTreeAI& t) {
        t.m_alwaysDefault = 1;
        t.m_defaultFallAngle = 90.0f;
    });
    // The barrel at x = 3 and the other tree at x = 4.5 both lie within the 6 units the trunk
    // covers along +x, and all three share z = 20.
    auto* barrel = world.Add(new Actor("barrel", "Thing", ""), Vec3{3, 0.3f, 20});
    world.GiveSphere(barrel, 0.8f, 0x1);
    // 5100 is 20 * 255, room for the barrel to be swept in several frames without running out of
    // health.
    World::GiveHealth(barrel, 5100.0f);
    SwayingTreeAI* other = Tree(world, {4.5f, 0, 20}, 6.0f);
    world.GiveSphere(other, 0.8f, 0x1);
    World::GiveHealth(other, 1000.0f);
    other->m_canFall = 0;
    tree->TakeDamage(DamageInfo(10.0f, 0), true);
    const std::vector<int32_t> states = StatesThrough(world, tree, 90);
    EXPECT_EQ(states.back(), SwayingTreeAI::kDead) << "landed on the ground";
    Matrix lying;
    lying.SetRotationXYZ(tree->GetEulerAngles());
    Vec3 top;
    lying.TransformVector(top, Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_GT(top.x, 0.9f) << "along +x";
    EXPECT_LT(barrel->GetHealth(), 5100.0f);
    // The remainder is 0 for a whole number of hits, such as 510 after two. No hit at all would
    // give 0 as well, which the check before this one excludes.
    EXPECT_FLOAT_EQ(fmodf(5100.0f - barrel->GetHealth(), 255.0f), 0.0f) << "255 each time it is swept";
    EXPECT_FLOAT_EQ(other->GetHealth(), 1000.0f) << "trees never hurt each other";
}

TEST(SwayingTrees, ABushSlowsWalkersButNotFlyersAndShakesOnce)
{
    World world;
    SwayingTreeAI* bush = Tree(world, {0, 0, 0}, 0.0f, [](SwayingTreeAI& t) {
        t.m_type = SwayingTreeAI::kBush;
        t.m_slowdown = 0.5f;
        t.m_shakeSpeed = 2.0f;
        t.m_shakeAmount = 0.3f;
    });
    auto* walker = world.Add(new Actor("walker", "Thing", ""), Vec3{0.5f, 0, 0});
    // A previous position of 0 against a position of 0.5 makes the walker count as moving, which
    // the shake depends on.
    walker->previousPosition = Vec3{0.0f, 0, 0};
    walker->GetPhysicsBody()->velocity = Vec3{4, 1, 2};
    walker->motionRequest = Vec3{0.2f, 0.1f, 0.4f};
    // The slowdown of 0.5 scales x and z and leaves y alone: (4, 1, 2) becomes (2, 1, 1), and the
    // requested z motion drops from 0.4 to 0.2.
    EXPECT_TRUE(bush->OnTouched(walker, nullptr));
    EXPECT_FLOAT_EQ(walker->GetVelocity().x, 2.0f);
    EXPECT_FLOAT_EQ(walker->GetVelocity().y, 1.0f);
    EXPECT_FLOAT_EQ(walker->GetVelocity().z, 1.0f);
    EXPECT_FLOAT_EQ(walker->motionRequest.z, 0.2f);
    EXPECT_EQ(bush->GetStateId(), SwayingTreeAI::kStartToShake);
    EXPECT_EQ(bush->GetLastToucher(), walker);
    // The first touch has already moved the bush to kStartToShake, so this second one is refused.
    EXPECT_FALSE(bush->OnTouched(walker, nullptr)) << "only while swaying";

    // 60 frames of 1/30 s are 2 s, enough for the shake to finish. Comparing the whole list also
    // proves that it does not start again.
    const std::vector<int32_t> states = StatesThrough(world, bush, 60);
    EXPECT_EQ(states, (std::vector<int32_t>{SwayingTreeAI::kBushShake, SwayingTreeAI::kSwaying}));

    auto* flyer = new Player("flyer", "Player", nullptr);
    flyer->Properties().playerType = Player::kFlying;
    flyer->GetPhysicsBody()->velocity = Vec3{4, 0, 0};
    // Equal positions mean no movement, so this one touch checks two rules: the velocity stays at
    // 4 because the player flies, and no shake starts because he stands still.
    flyer->position = flyer->previousPosition;
    bush->OnTouched(flyer, nullptr);
    EXPECT_FLOAT_EQ(flyer->GetVelocity().x, 4.0f) << "a flying player is not slowed";
    EXPECT_EQ(bush->GetStateId(), SwayingTreeAI::kSwaying) << "it did not move: no shake";
    delete flyer;

    // A shake of no length ends at once.
    bush->m_shakeCount = 0.0f;
    // Setting the state directly bypasses OnTouched, so neither a toucher nor its movement plays a
    // part in the zero-length case.
    bush->SetMode0(SwayingTreeAI::kStartToShake);
    Frames(world, 2);
    EXPECT_EQ(bush->GetStateId(), SwayingTreeAI::kSwaying);
    EXPECT_FLOAT_EQ(bush->m_shakeDecay, 0.0f);
}

TEST(SwayingTrees, TheRotationAboutAHorizontalAxisAndItsDegenerateCase)
{
    // A direction straight up has no horizontal part and so gives no axis to turn about. The
    // result has to be the identity whatever the angle, here 1.
    const Matrix identity = SwayingTreeAI::AxisAngleMatrix(Vec3{0.0f, 1.0f, 0.0f}, 1.0f);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);
    // Falling toward -z tilts the top (0, 1, 0) toward -z.
    const Matrix tilt = SwayingTreeAI::AxisAngleMatrix(Vec3{0.0f, 0.0f, -1.0f}, kHalfPi);
    // The vector passed in is the direction of the fall, not the axis. Turning about -z itself
    // would carry the top sideways along x, so the check on z tells the two apart, and its sign
    // catches a turn the wrong way.
    Vec3 top;
    tilt.TransformVector(top, Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(top.y, 0.0f, 1e-5f);
    EXPECT_NEAR(top.z, -1.0f, 1e-5f);
}
