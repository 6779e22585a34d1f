// The target camera: placing behind a new target, resets now and later,
// the first-person hold and the eye point.
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

#include <gtest/gtest.h>

#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"

using CameraTest::CameraHost;
using CameraTest::CountingTargetCamera;
using CameraTest::Near;

namespace CameraTests {

// Drives a target camera through SetTarget, RequestReset, MarkTargetPosition and Update, and reads
// the outcome from its position, flags and reset count. Each test starts with an actor at the
// origin and a camera at (0, 2, 6) looking at it, but the camera has no target until the test
// calls SetTarget. The fixture hides the class it tests, hence ::TargetCamera for the real one.
class TargetCamera : public ::testing::Test {
protected:
    TargetCamera()
    {
        target = host.Add(new Actor("hero", "", ""), Vec3{0, 0, 0});
        camera = host.AddCamera(new CountingTargetCamera(), Vec3{0, 2, 6}, Vec3{0, 0, 0}, 0.5f);
    }
    CameraHost host;
    Actor* target = nullptr;
    CountingTargetCamera* camera = nullptr;
};

TEST_F(TargetCamera, PlacedBehindANewTargetItLooksAtItAtOnce)
{
    target->SetPosition(Vec3{5, 1, -3});
    camera->heightOffset = 2.0f;
    camera->SetTarget(target, true);
    EXPECT_EQ(camera->GetTarget(), target);
    // From z = -3 the place is -3 + 4 = 1; y stays 1, so the height offset of 2 set before does
    // not lift the camera.
    EXPECT_TRUE(Near(camera->position, Vec3{5, 1, 1})); // 4 along +z (the target is not turned)
    EXPECT_EQ(camera->resets, 1);
    EXPECT_TRUE(Near(camera->lookAt, Vec3{5, 1, -3}));
    EXPECT_TRUE(camera->cameraFlags & ::BlendedCamera::kSnapLookAt);
    EXPECT_EQ(camera->heightOffset, 0.0f);
    EXPECT_EQ(camera->positionBlendRate.duration, 1.5f);
    EXPECT_EQ(camera->positionBlendRate.current, 0.01f);

    camera->SetTarget(nullptr, true); // none: nothing to place behind
    EXPECT_EQ(camera->GetTarget(), nullptr);
    EXPECT_EQ(camera->resets, 1);
}

TEST_F(TargetCamera, ResetsNowOrAtTheEndOfTheNextUpdate)
{
    camera->RequestReset(true);
    EXPECT_EQ(camera->resets, 1);
    // A deferred request leaves the count at 1 until Update serves it, and it is served once: the
    // second Update adds nothing.
    camera->RequestReset(false);
    EXPECT_EQ(camera->resets, 1);
    camera->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->resets, 2);
    camera->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->resets, 2);
}

TEST_F(TargetCamera, TheFirstPersonHoldKeepsTheCameraStillUntilTheTargetMoves)
{
    camera->SetTarget(target, false);
    camera->MarkTargetPosition();
    Vec3 start = camera->position;
    // Both request types pull hard on the camera in each pass, and a tolerance of 0 demands that
    // it not move at all.
    for (int i = 0; i < 3; ++i) {
        camera->AddPositionTarget(Vec3{20, 0, 0}, 1.0f, 1, "owner");
        camera->AddPositionTarget(Vec3{-20, 5, 0}, 1.0f, 2, "attractor");
        camera->Update(1.0f / 60.0f);
        EXPECT_TRUE(Near(camera->position, start, 0.0f)) << i;
    }
    // 0.02 is within the tolerance (0.001 squared).
    target->SetPosition(Vec3{0.02f, 0, 0});
    camera->AddPositionTarget(Vec3{20, 0, 0}, 1.0f, 1, "owner");
    camera->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(camera->position, start, 0.0f));
    EXPECT_EQ(camera->resets, 0);

    // A real move ends it with a reset and drops that frame's requests.
    target->SetPosition(Vec3{0.05f, 0, 0});
    // The move is measured from the marked place: 0.05 squared is 0.0025, above 0.001. Had the
    // step to 0.02 shifted the mark, the remaining 0.03 would give 0.0009 and the hold would go
    // on.
    camera->AddPositionTarget(Vec3{20, 0, 0}, 1.0f, 1, "owner");
    camera->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->resets, 1);
    EXPECT_TRUE(Near(camera->position, start, 0.0f));
    EXPECT_EQ(camera->targetCameraFlags & ::TargetCamera::kFirstPersonCheck, 0u);
    // The request has to be made again, since the one before was dropped; with the hold over it
    // now draws the camera toward x = 20.
    camera->AddPositionTarget(Vec3{20, 0, 0}, 1.0f, 1, "owner");
    camera->Update(1.0f / 60.0f);
    EXPECT_GT(camera->position.x, start.x);
    EXPECT_TRUE(Near(camera->lastTargetPosition, Vec3{0.05f, 0, 0}));
}

TEST_F(TargetCamera, TheHoldWithoutATargetEndsWithAReset)
{
    // No SetTarget came first, so there is nothing to compare with the mark.
    camera->MarkTargetPosition();
    camera->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->resets, 1);
    EXPECT_EQ(camera->targetCameraFlags, 0u);
}

TEST_F(TargetCamera, TheEyePointCarriesTheHeightOffsetAndTheTargetIsDroppedWhenDestroyed)
{
    EXPECT_TRUE(Near(camera->GetTargetPosition(), Vec3{0, 0, 0}, 0.0f));
    camera->heightOffset = 1.5f;
    EXPECT_TRUE(Near(camera->GetTargetEyePosition(), camera->lookAt + Vec3{0, 1.5f, 0}));
    target->SetPosition(Vec3{3, 1, 2});
    camera->SetTarget(target, false);
    // Set again so that the check does not depend on whether SetTarget cleared it; the eye is then
    // at 1 + 1.5 = 2.5.
    camera->heightOffset = 1.5f;
    EXPECT_TRUE(Near(camera->GetTargetEyePosition(), Vec3{3, 2.5f, 2}));
    EXPECT_TRUE(Near(camera->GetTargetPosition(), Vec3{3, 1, 2}));

    host.level.RemoveActor(target);
    delete target;
    EXPECT_EQ(camera->GetTarget(), nullptr);
    // An update after the target's destruction must run without touching the deleted actor.
    camera->Update(1.0f / 60.0f);
}

} // namespace CameraTests
