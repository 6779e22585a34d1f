// Camera shake: the fade over its duration, the wobble, the random walk's
// bounds, the falloff by each camera's distance and its end.
#include "Shared/World/Simulation/Cameras/CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"

using CameraTest::CameraHost;
using CameraTest::Near;

namespace CameraTests {

class CameraShake : public ::testing::Test {
protected:
    Camera* AddPlainCamera(const Vec3& at)
    {
        Camera* camera = host.Add(new Camera("eye", "", ""), at);
        host.level.AddCamera(camera);
        return camera;
    }
    // One update of the shake; the cameras' offsets start from zero.
    void Step(::CameraShake* shake, float dt)
    {
        for (int32_t i = 0; i < host.level.GetCameraCount(); ++i)
            host.level.GetCamera(i)->ResetOffset();
        shake->Update(dt);
    }
    CameraHost host;
};

TEST_F(CameraShake, TheLevelMakesItAtThePointFirstInTheUpdateOrder)
{
    Actor* made = host.level.CreateCameraShake(2.0f, 1, 3, 1.0f, 0.0f, 0.0f, Vec3{1, 2, 3}, 1.0f, 0.5f, 0.5f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLevel(), &host.level);
    EXPECT_TRUE(Near(made->position, Vec3{1, 2, 3}, 0.0f));
    EXPECT_EQ(made->updateOrder, -128);
    EXPECT_TRUE(made->stateFlags & Actor::kStateAlwaysUpdate);
    // Only added, as the screen flash is: neither initialised nor set up.
    EXPECT_EQ(made->behaviourFlags & (Actor::kBehaviourInitialised | Actor::kBehaviourSetUp), 0u);
    // It still shakes a camera in range from the level's update on.
    Camera* camera = AddPlainCamera(Vec3{1, 2, 3});
    for (int frame = 0; frame < 3; ++frame) {
        camera->ResetOffset();
        host.level.Update(0.125f);
    }
    EXPECT_GT(std::fabs(camera->lookOffset.x) + std::fabs(camera->lookOffset.y), 0.0f);

    // The point may come first, then the nine shake values.
    Actor* pointFirst = host.level.CreateCameraShake(Vec3{4, 5, 6}, 2.0f, 1, 3, 1.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f);
    ASSERT_NE(pointFirst, nullptr);
    EXPECT_NE(pointFirst, made);
    EXPECT_TRUE(Near(pointFirst->position, Vec3{4, 5, 6}, 0.0f));
    EXPECT_EQ(pointFirst->updateOrder, -128);
}

TEST_F(CameraShake, TheWobbleFadesToHalfAtHalfTimeAndEndsOneUpdateAfterItsOffsetsReachZero)
{
    Camera* camera = AddPlainCamera(Vec3{0, 0, 0});
    ::CameraShake* shake = host.Add(new ::CameraShake(2.0f, 1, 3, 2.0f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f));
    Step(shake, 0.5f); // elapsed 0: sin 0, cos 0 at full strength
    EXPECT_TRUE(Near(camera->lookOffset, Vec3{0.0f, 0.5f, 0.0f}));
    Step(shake, 0.5f); // elapsed 0.5: a quarter turn, fade 0.75
    EXPECT_TRUE(Near(camera->lookOffset, Vec3{0.375f, 0.0f, 0.0f}));
    Step(shake, 0.5f); // elapsed 1: half a turn, fade 0.5 (half strength)
    EXPECT_TRUE(Near(camera->lookOffset, Vec3{0.0f, -0.25f, 0.0f}));
    EXPECT_FALSE(shake->deletePending);
    Step(shake, 0.5f); // elapsed 2 reached during the step: the offsets go to zero
    EXPECT_TRUE(Near(camera->lookOffset, Vec3{0, 0, 0}, 0.0f));
    EXPECT_FALSE(shake->deletePending);
    Step(shake, 1.0f / 60.0f);
    EXPECT_TRUE(shake->deletePending);
}

TEST_F(CameraShake, TheWobbleTurnsTwiceASecondAtSpeedOne)
{
    Camera* camera = AddPlainCamera(Vec3{0, 0, 0});
    ::CameraShake* shake = host.Add(new ::CameraShake(-1.0f, 1, 1, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    Step(shake, 0.125f);
    Step(shake, 0.125f); // elapsed 0.125: a quarter of a turn
    EXPECT_NEAR(camera->lookOffset.x, 0.25f, 1e-4f);
    EXPECT_EQ(camera->lookOffset.y, 0.0f);
    Step(shake, 0.5f); // elapsed 0.25: half a turn
    EXPECT_NEAR(camera->lookOffset.x, 0.0f, 1e-4f);
    Step(shake, 0.5f); // elapsed 0.75: one and a half turns
    EXPECT_NEAR(camera->lookOffset.x, 0.0f, 1e-4f);
    EXPECT_FALSE(shake->deletePending); // endless
}

TEST_F(CameraShake, TheRandomWalkStaysNearItsTurningPointsOnItsAxes)
{
    SeedRandom(1234);
    Camera* camera = AddPlainCamera(Vec3{0, 0, 0});
    ::CameraShake* shake = host.Add(new ::CameraShake(-1.0f, 0, 2, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_GE(shake->limitX, 0.0f);
    EXPECT_LT(shake->limitX, 0.5f);
    bool turned = false;
    for (int i = 0; i < 600; ++i) {
        Step(shake, 1.0f / 60.0f);
        EXPECT_EQ(camera->lookOffset.x, 0.0f);
        EXPECT_LE(std::fabs(camera->lookOffset.y), 0.5f + 0.1f);
        turned = turned || shake->rateY < 0.0f;
    }
    EXPECT_TRUE(turned);
}

TEST_F(CameraShake, ACameraIsNudgedAlongItsOwnAxes)
{
    // A blended camera looking along +x: its own x axis lies along world z.
    ::BlendedCamera* camera = host.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 0}, Vec3{10, 0, 0});
    ::CameraShake* shake = host.Add(new ::CameraShake(-1.0f, 1, 1, 1.0f, 0.0f, 0.0f, 0.125f, 0.0f, 0.0f));
    Step(shake, 1.0f);
    Step(shake, 1.0f);  // elapsed 1: a quarter turn, all horizontal
    EXPECT_NEAR(std::fabs(camera->lookOffset.z), 0.25f, 1e-3f);
    EXPECT_NEAR(camera->lookOffset.x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera->lookOffset.y, 0.0f, 1e-3f);
}

TEST_F(CameraShake, EachCameraGetsItsOwnFalloffAndThoseOutsideTheRadiusNone)
{
    Camera* centre = AddPlainCamera(Vec3{0, 0, 0});
    Camera* edge = AddPlainCamera(Vec3{4, 0, 0});
    Camera* half = AddPlainCamera(Vec3{0, 0, 2.828427f}); // d squared 8 of 16
    Camera* outside = AddPlainCamera(Vec3{0, 4.01f, 0});
    ::CameraShake* shake = host.Add(new ::CameraShake(-1.0f, 1, 2, 1.0f, 0.2f, 4.0f, 0.25f, 0.0f, 0.0f));
    Step(shake, 0.1f);
    EXPECT_NEAR(centre->lookOffset.y, 0.25f, 1e-4f);
    EXPECT_NEAR(edge->lookOffset.y, 0.25f * 0.2f, 1e-4f);
    EXPECT_NEAR(half->lookOffset.y, 0.25f * 0.6f, 1e-4f);
    EXPECT_TRUE(Near(outside->lookOffset, Vec3{0, 0, 0}, 0.0f));
}

} // namespace CameraTests
