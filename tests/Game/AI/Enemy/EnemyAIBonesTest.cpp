// A creature's skeleton touches: the head turning toward what it watches
// within its limits and by a tenth of the rest each evaluation, the
// animation kept without a target or when dead, the soldier's back posture,
// the tail that needs its "TailTarget", and the body's tilt to the slope.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Enemy/TestEnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

// Checks the matrices and angles a creature produces for its head, back, tail and body. Most tests
// set bone controls by hand, call TrackHead or UpdateGroundTracking directly with an identity
// skeleton, and compare the result with the animated matrix that was passed in. Smoothing lives in
// the creature, not in the matrices, so repeated calls on one creature build on each other: a
// single call shows the rate, and a few hundred show the settled value.
constexpr float kDegree = 0.017453292f;

Matrix Identity()
{
    Matrix m;
    m.SetIdentity();
    return m;
}

// A head on bone 0 turning about Y (yaw) and X (pitch), half a radian each way.
void GiveHead(EnemyAI& ai)
{
    BoneControl& head = ai.GetBoneControl(EnemyAI::kHeadBone);
    head.bone = 0;
    head.yawAxis = 3;
    head.pitchAxis = 1;
    // Half a radian is about 28.6 degrees; targets further off than this settle at the limit.
    head.yawMin = -0.5f;
    head.yawMax = 0.5f;
    head.pitchMin = -0.5f;
    head.pitchMax = 0.5f;
}

// The head evaluated n times on an identity skeleton; its smoothed yaw.
float HeadYawAfter(EnemyAI* ai, int32_t n)
{
    // The returned matrix is dropped, because the smoothed yaw kept in the bone control is what
    // counts. It carries over between calls, so asking for 1 and then 200 makes 201 evaluations.
    for (int32_t i = 0; i < n; ++i)
        ai->TrackHead(Identity(), Identity(), Vec3{0, 0, 0}, 0);
    return ai->GetBoneControl(EnemyAI::kHeadBone).smoothedYaw;
}

// Supplies the constructor arguments of TestEnemyAI, so the type can be built without any.
struct Tester : TestEnemyAI {
    Tester() : TestEnemyAI("tester", "TestEnemyAI", "") {}
};

} // namespace

TEST(EnemyAIBones, TheHeadTurnsATenthOfTheRestWithinItsLimits)
{
    struct Case {
        const char* label;
        Vec3 watched;
        float afterOne, settled;
    };
    const float ahead = 0.2f;
    // The limit comes before the smoothing: a target at 90 degrees, about 1.57 radians, is cut to
    // 0.5 and the first call moves a tenth of that, 0.05. Smoothing first would give 0.157. At 0.2
    // radians nothing is cut, so the first call gives 0.02.
    const Case cases[] = {
        {"straight ahead", {0, 0, -10}, 0.0f, 0.0f},
        {"a little off", {-10 * Sin(ahead), 0, -10 * Cos(ahead)}, 0.1f * ahead, ahead},
        {"far to one side", {-10, 0, 0}, 0.05f, 0.5f},
        {"behind", {0.5f, 0, 10}, 0.05f, 0.5f},
    };
    for (const Case& c : cases) {
        World world;
        EnemyAI* ai = Creature(world, {0, 0, 0});
        GiveHead(*ai);
        ai->SetLookAtTarget(world.Add(new Actor("watched", "", ""), c.watched));
        // Only the size is compared here; the sign is checked with the left and right pair at the
        // end.
        EXPECT_NEAR(Fabs(HeadYawAfter(ai, 1)), c.afterOne, 1e-4f) << c.label;
        // Each call leaves nine tenths of the rest, and after 200 of them practically nothing
        // remains.
        EXPECT_NEAR(Fabs(HeadYawAfter(ai, 200)), c.settled, 1e-3f) << c.label;
        EXPECT_NEAR(ai->GetBoneControl(EnemyAI::kHeadBone).smoothedPitch, 0.0f, 1e-4f) << c.label;
    }
    // Left and right turn opposite ways.
    World world;
    EnemyAI* left = Creature(world, {0, 0, 0});
    EnemyAI* right = Creature(world, {0, 0, 30});
    GiveHead(*left);
    GiveHead(*right);
    left->SetLookAtTarget(world.Add(new Actor("l", "", ""), Vec3{-10, 0, 0}));
    right->SetLookAtTarget(world.Add(new Actor("r", "", ""), Vec3{10, 0, 30}));
    // The product is negative only if the two yaws have opposite signs and neither is zero.
    EXPECT_LT(HeadYawAfter(left, 50) * HeadYawAfter(right, 50), 0.0f);
}

TEST(EnemyAIBones, WithoutATargetOrDeadTheHeadKeepsItsAnimation)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    GiveHead(*ai);
    // The turn and the offset differ from the identity, so a result that ignored the animation
    // would be noticed.
    Matrix animated = Identity();
    animated.PostRotateY(0.7f);
    animated.m[3][1] = 1.5f;
    auto same = [&](const Matrix& m) {
        // Compared exactly, without tolerance: the animated matrix must come back unchanged, not
        // merely close.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                if (m.m[r][k] != animated.m[r][k])
                    return false;
        return true;
    };
    EXPECT_TRUE(same(ai->TrackHead(Identity(), animated, Vec3{0, 0, 0}, 0))) << "nothing watched";
    Actor* watched = world.Add(new Actor("watched", "", ""), Vec3{-10, 0, 0});
    ai->SetLookAtTarget(watched);
    EXPECT_TRUE(same(ai->TrackHead(Identity(), animated, Vec3{0, 0, 0}, 5))) << "a bone that is no head nor back";
    // The same watched actor does move bone 0, which proves that the comparison can fail.
    EXPECT_FALSE(same(ai->TrackHead(Identity(), animated, Vec3{0, 0, 0}, 0)));
    // The target stays set, so it is death alone that gives the animation back.
    ai->SetHealth(0.0f, false, false);
    ai->SetMode0(EnemyAI::kDeath);
    EXPECT_TRUE(same(ai->TrackHead(Identity(), animated, Vec3{0, 0, 0}, 0))) << "dead";
}

TEST(EnemyAIBones, WithTheBigHeadCheatEveryHeadIsThreeTimesAsLarge)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    GiveHead(*ai);
    BoneControl& back = ai->GetBoneControl(EnemyAI::kBackBone);
    // Bone 1 is made the back, so the size check on it covers a bone that TrackHead handles.
    back.bone = 1;
    // The size of the bone's x axis: 1 as animated.
    auto size = [&](int32_t bone) {
        // A rotation doesn't change the length of a row, so this gives the scale alone, even when
        // the head is turned.
        const Matrix m = ai->TrackHead(Identity(), Identity(), Vec3{0, 0, 0}, bone);
        return Vec3{m.m[0][0], m.m[0][1], m.m[0][2]}.Length();
    };
    // Off again however the test ends.
    struct Cheat {
        // The flag is static and shared by all creatures, so leaving it set would change the
        // results of later tests in the same program.
        Cheat() { Player::s_bigHeadCheat = 1; }
        ~Cheat() { Player::s_bigHeadCheat = 0; }
    };
    // Held by pointer so that the cheat can be ended before the test is over and the size measured
    // again on the same creature.
    auto cheat = std::make_unique<Cheat>();
    EXPECT_NEAR(size(0), 3.0f, 1e-5f) << "nothing watched";
    EXPECT_NEAR(size(1), 1.0f, 1e-5f) << "the back keeps its size";
    ai->SetLookAtTarget(world.Add(new Actor("watched", "", ""), Vec3{-10, 0, -10}));
    EXPECT_NEAR(size(0), 3.0f, 1e-3f) << "turned toward what it watches";
    EXPECT_NEAR(size(1), 1.0f, 1e-3f);
    ai->SetHealth(0.0f, false, false);
    ai->SetMode0(EnemyAI::kDeath);
    EXPECT_NEAR(size(0), 3.0f, 1e-5f) << "dead";
    cheat.reset();
    EXPECT_NEAR(size(0), 1.0f, 1e-5f);
}

TEST(EnemyAIBones, AStaleHookValueLeavesTheBoneAsAnimated)
{
    Matrix animated = Identity();
    animated.m[3][0] = 2.0f;
    // Declared outside the block because it has to outlive the world and the creature it was
    // registered for.
    int32_t value = 0;
    {
        World world;
        EnemyAI* ai = Creature(world, {0, 0, 0});
        GiveHead(*ai);
        ai->SetLookAtTarget(world.Add(new Actor("watched", "", ""), Vec3{-10, 0, 0}));
        value = BoneHooks::Register(ai);
        // The callback is static and learns of the creature only through the registered value.
        const Matrix turned = EnemyAI::HeadBoneCallback(Identity(), animated, Vec3{0, 0, 0}, 0, value);
        EXPECT_NE(turned.m[0][0], animated.m[0][0]);
    }
    // The creature went with its world, so the value must no longer lead to it; the bone keeps its
    // animated scale of 1 and offset of 2.
    const Matrix after = EnemyAI::HeadBoneCallback(Identity(), animated, Vec3{0, 0, 0}, 0, value);
    EXPECT_FLOAT_EQ(after.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(after.m[3][0], 2.0f);
}

TEST(EnemyAIBones, TheSoldiersBackTakesItsAimingPostureByState)
{
    World world;
    auto* soldier = Creature<HumanAI>(world, {0, 0, 0});
    soldier->GetBoneControl(EnemyAI::kBackBone).bone = 1;
    soldier->SetLookAtTarget(world.Add(new Actor("watched", "", ""), Vec3{0, 0, -10}));
    soldier->SetMode0(EnemyAI::kAlertIdle);
    soldier->TrackHead(Identity(), Identity(), Vec3{0, 0, 0}, 1);
    // Straight ahead and level: a = -0.038, b = 0.057, c = 0.019, 3 % a call.
    EXPECT_NEAR(soldier->m_backPosture[0], -0.038f * 0.03f, 1e-5f);
    // After one call from zero, 3 % of 0.057 is 0.00171.
    EXPECT_NEAR(soldier->m_backPosture[1], 0.057f * 0.03f, 1e-5f);
    EXPECT_NEAR(soldier->m_backPosture[2], 0.019f * 0.03f, 1e-5f);
    soldier->SetMode0(EnemyAI::kWalk);
    // Each call leaves 97 %, so after 400 about five millionths of the posture remain, far below
    // the tolerance.
    for (int i = 0; i < 400; ++i)
        soldier->TrackHead(Identity(), Identity(), Vec3{0, 0, 0}, 1);
    EXPECT_NEAR(soldier->m_backPosture[1], 0.0f, 1e-4f) << "other states return to the animation";
}

TEST(EnemyAIBones, ATailNeedsItsTargetHotPoint)
{
    World world;
    auto* ai = Creature<Tester>(world, {0, 0, 0}, [](Tester& a) {
        // Tail tracking is on and both tail bones are given, so the missing hot point is the one
        // thing that keeps the hook from being registered.
        a.m_useTailTracking = 1;
        a.GetBoneControl(EnemyAI::kBaseBone).bone = 2;
        a.GetBoneControl(EnemyAI::kTipBone).bone = 3;
    });
    ai->InstallTailBoneControls();
    EXPECT_EQ(ai->m_tailTargetPoint, -1);
    // Find leads from a hook value back to its creature; any other answer means that this creature
    // has no hook.
    EXPECT_NE(BoneHooks::Find(ai->m_boneHookValue), ai) << "no hook registered for it";
    Matrix animated = Identity();
    animated.m[3][2] = 4.0f;
    const Matrix tail = ai->TrackTail(Identity(), animated, Vec3{0, 0, 0}, 7);
    EXPECT_FLOAT_EQ(tail.m[3][2], 4.0f) << "not a tail bone";
}

TEST(EnemyAIBones, TheBodyTiltsToTheSlopeByATenthUpToFifteenDegrees)
{
    struct Case {
        float slopeDegrees;
        float firstStep, settled;  // degrees
    };
    // The cap applies to the tilt and not to the step: at 30 degrees the first call moves a tenth
    // of the full slope, 3 degrees, and the tilt then stops at 15. Capping first would give 1.5.
    // At 50 degrees the slope is ignored altogether instead of being capped.
    for (const Case c : {Case{10, 1, 10}, Case{30, 3, 15}, Case{50, 0, 0}, Case{0, 0, 0}}) {
        World world;
        EnemyAI* ai = Creature(world, {0, 0, 0});
        // Recording has to be on before the ground contact is fetched and filled in below.
        ai->EnableContactRecording(true);
        GroundContact* ground = ai->GetGroundContact();
        ASSERT_NE(ground, nullptr);
        const float a = c.slopeDegrees * kDegree;
        // The contact is written by hand and no world frame runs afterwards, so the values stay in
        // place for all the calls.
        ai->m_onGround = 1;
        ground->hasContact = 1;
        // A unit normal leaning toward +z means ground that climbs toward -z, the way the creature
        // faces.
        ground->normal = Vec3{0.0f, Cos(a), Sin(a)};  // rising ahead of the creature
        ai->UpdateGroundTracking();
        EXPECT_NEAR(Fabs(ai->GetEulerAngles().x), c.firstStep * kDegree, 1e-3f) << c.slopeDegrees;
        EXPECT_NEAR(ai->GetEulerAngles().z, 0.0f, 1e-4f) << "no roll across it";
        for (int i = 0; i < 200; ++i)
            ai->UpdateGroundTracking();
        EXPECT_NEAR(Fabs(ai->GetEulerAngles().x), c.settled * kDegree, 2e-3f) << c.slopeDegrees;
    }
    World world;
    EnemyAI* airborne = Creature(world, {0, 0, 0});
    // If being airborne were treated as level ground, a tenth would be lost and 0.09 would remain.
    airborne->GetEulerAngles().x = 0.1f;
    airborne->m_onGround = 0;
    airborne->UpdateGroundTracking();
    EXPECT_NEAR(airborne->GetEulerAngles().x, 0.1f, 1e-5f) << "off the ground no error: it holds";
}
