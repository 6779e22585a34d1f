// Camera attractors: finding the camera, the strength ramp on and off, the
// targets and damping of the plain attractor, the held point of a partial
// fade-out, and the keys they read.
#include "Shared/World/Simulation/Cameras/CameraAttractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"
#include "tools/PropertyNode.h"

using CameraTest::CameraHost;
using CameraTest::CountingTargetCamera;
using CameraTest::Near;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace CameraTests {

class CameraAttractors : public ::testing::Test {
protected:
    // The fields are set before the host adds the attractor, because its reset flag depends on
    // them and the tests read that flag straight after this call.
    CameraAttractor* MakeAttractor(const Vec3& at, float rampTime, float offTime, bool affectsTarget = false)
    {
        CameraAttractor* attractor = new CameraAttractor("pull", "CameraAttractor", "");
        attractor->TimeToReachMaxStrength = rampTime;
        attractor->TimeToTurnOff = offTime;
        attractor->AffectsTarget = affectsTarget ? 1 : 0;
        return host.Add(attractor, at);
    }
    // The attractor's update alone, then the camera's.
    void Step(CameraAttractorBase* attractor, ::BlendedCamera* camera, float dt = 1.0f / 60.0f)
    {
        // The attractor goes first: it adds targets and lowers scales that the camera's update
        // uses up. In the other order its pull would arrive one frame late.
        attractor->Update(dt);
        camera->Update(dt);
    }
    CameraHost host;
};

TEST_F(CameraAttractors, TurnOnFindsTheFirstBlendedCameraOfTheLevel)
{
    // A camera of the plain kind comes first in the level, so the search has to pass over it to
    // reach the blended one.
    Camera* plain = host.Add(new Camera("plain", "", ""));
    host.level.AddCamera(plain);
    ::BlendedCamera* camera = host.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0});
    CameraAttractor* attractor = MakeAttractor(Vec3{5, 0, 0}, 1.0f, 1.0f);
    // Order 0 puts the attractor ahead of the blended camera, whose order is 127.
    EXPECT_EQ(attractor->updateOrder, 0);
    EXPECT_FALSE(attractor->IsVisible());
    EXPECT_TRUE(attractor->attractorFlags & CameraAttractorBase::kResetOnTurnOff);
    attractor->TurnOn();
    EXPECT_EQ(attractor->GetCamera(), camera);
    // The camera found is blended but not a target camera, so this second pointer stays null.
    EXPECT_EQ(attractor->GetTargetCamera(), nullptr);
    EXPECT_EQ(attractor->on, 1);
    EXPECT_TRUE(attractor->stateFlags & Actor::kStateAlwaysUpdate);
    // For a ramp of 1 second, turning on a position attractor eases the camera's blend rate over
    // 1.25 seconds.
    EXPECT_EQ(camera->positionBlendRate.duration, 1.25f);
}

TEST_F(CameraAttractors, WithoutACameraTurnOnOnlyStartsTheRamp)
{
    CameraAttractor* attractor = MakeAttractor(Vec3{5, 0, 0}, 1.0f, 1.0f);
    attractor->TurnOn();
    // The attractor does not count as on without a camera, yet its ramp runs and it asks for
    // updates all the same.
    EXPECT_EQ(attractor->on, 0);
    EXPECT_EQ(attractor->strengthRamp.to, 1.0f);
    EXPECT_TRUE(attractor->stateFlags & Actor::kStateAlwaysUpdate);
    attractor->Update(0.5f); // feeds nobody
    EXPECT_GT(attractor->GetIntensity(), 0.0f);
}

TEST_F(CameraAttractors, RampsAreClampedAndATimeOfZeroSnaps)
{
    struct Case {
        float maxStrength;
        float rampTime;
        float afterHalfSecond;
    };
    // Half a second is the middle of a one-second ramp, so the value is half the maximum: 0.5 for
    // 1, and 1.5 cut to 1 for 3. With no ramp time the maximum applies at once, again cut to 1.
    const Case cases[] = {{1.0f, 1.0f, 0.5f}, {3.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.5f}, {3.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        CameraHost host2;
        ::BlendedCamera* camera = host2.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 0.1f);
        CameraAttractor* attractor = new CameraAttractor("pull", "CameraAttractor", "");
        attractor->MaxStrength = c.maxStrength;
        attractor->TimeToReachMaxStrength = c.rampTime;
        host2.Add(attractor, Vec3{5, 3, 0});
        attractor->TurnOn();
        attractor->Update(0.5f);
        EXPECT_NEAR(attractor->strength, c.afterHalfSecond, 1e-4f) << c.maxStrength << " " << c.rampTime;
        camera->Update(0.5f);
        // The camera's rate is only 0.1, so reaching the point exactly in one update takes a snap.
        // It lands there even at strength 0.5, because the attractor is the only target.
        if (c.rampTime == 0.0f) // snapped: lands on the attractor
            EXPECT_TRUE(Near(camera->position, Vec3{5, 3, 0}, 0.0f)) << c.maxStrength;
        else
            EXPECT_FALSE(Near(camera->position, Vec3{5, 3, 0}, 0.01f)) << c.maxStrength;
    }
}

TEST_F(CameraAttractors, APositionAttractorPullsAndDampsTheLowerTypes)
{
    ::BlendedCamera* camera = host.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 1.0f);
    CameraAttractor* attractor = MakeAttractor(Vec3{8, 0, 0}, 0.0f, 1.0f);
    attractor->TurnOn();
    // Stands for the camera's ordinary pull, at the place where it already is. At rate 1 it would
    // share the centre equally with the attractor if its weight were not damped.
    camera->AddPositionTarget(Vec3{0, 0, 10}, 1.0f, 1, "owner");
    // Only the attractor is updated, so its target can be read before the camera's update removes
    // it. The owner's target keeps index 0 and the attractor's follows at 1.
    attractor->Update(1.0f / 60.0f);
    ASSERT_EQ(camera->GetPositionTargetCount(), 2u);
    const BlendTarget& pull = camera->GetPositionTarget(1);
    EXPECT_EQ(pull.type, 3);
    EXPECT_STREQ(pull.name, "Point");
    EXPECT_EQ(pull.weight, 1.0f);
    // At full strength the lower types are scaled to nothing, while type 3, the attractor's own,
    // keeps its full weight.
    EXPECT_EQ(camera->positionScale1, 0.0f);
    EXPECT_EQ(camera->positionScale2, 0.0f);
    EXPECT_EQ(camera->positionScale3, 1.0f);
    EXPECT_TRUE(camera->cameraFlags & ::BlendedCamera::kNoCollision);
    camera->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(camera->position, Vec3{8, 0, 0}, 0.0f));

    // Cinematic priority: type 4, and type 3 damped as well.
    attractor->CinematicPriority = 1;
    // The camera's update emptied the list and reset the scales, so this frame's target is at
    // index 0.
    attractor->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->GetPositionTarget(0).type, 4);
    EXPECT_EQ(camera->positionScale3, 0.0f);
}

TEST_F(CameraAttractors, ALookAtAttractorTurnsTheCamera)
{
    ::BlendedCamera* camera = host.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 1.0f);
    CameraAttractor* attractor = MakeAttractor(Vec3{-4, 2, 0}, 2.0f, 1.0f, true);
    EXPECT_FALSE(attractor->attractorFlags & CameraAttractorBase::kResetOnTurnOff);
    attractor->TurnOn();
    EXPECT_EQ(camera->positionBlendRate.duration, 0.0f); // not eased for a look-at attractor
    // One second of the two-second ramp gives strength 0.5. That becomes the target's weight, and
    // type 1 is scaled to the remaining 0.5.
    attractor->Update(1.0f);
    ASSERT_EQ(camera->GetLookAtTargetCount(), 1u);
    EXPECT_EQ(camera->GetLookAtTarget(0).type, 2);
    EXPECT_NEAR(camera->GetLookAtTarget(0).weight, 0.5f, 1e-4f);
    EXPECT_NEAR(camera->lookAtScale1, 0.5f, 1e-4f);
    // The attractor's own type is not damped.
    EXPECT_EQ(camera->lookAtScale2, 1.0f);
    EXPECT_EQ(camera->GetPositionTargetCount(), 0u); // not a target camera: no player offsets
    camera->Update(1.0f / 60.0f);
    // The height is followed at once, even with the target at half weight.
    EXPECT_EQ(camera->lookAt.y, 2.0f);
}

TEST_F(CameraAttractors, PlayerOffsetsOnATargetCamera)
{
    CountingTargetCamera* camera = host.AddCamera(new CountingTargetCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 1.0f);
    Actor* hero = host.Add(new Actor("hero", "", ""), Vec3{0, 0, 0});
    // The player offsets are measured from this actor, so the camera needs it before the offset
    // point is asked for.
    camera->SetTarget(hero, false);
    CameraAttractor* attractor = MakeAttractor(Vec3{0, 0, 10}, 0.0f, 1.0f, true);
    // From the attractor at (0, 0, 10) through the hero at the origin the direction is -z. Going 3
    // beyond the hero and 2 up gives (0, 2, -3).
    attractor->PlayerCameraHorzOffset = 3.0f;
    attractor->PlayerCameraVertOffset = 2.0f;
    EXPECT_FALSE(attractor->UsesPlayerOffsets()); // no camera yet
    attractor->SetCamera(camera);
    EXPECT_TRUE(attractor->UsesPlayerOffsets());
    // Beyond the hero as seen from the attractor, raised.
    EXPECT_TRUE(Near(attractor->GetOffsetTargetPoint(), Vec3{0, 2, -3}));
    attractor->TurnOn();
    attractor->Update(1.0f / 60.0f);
    // With offsets in use, a look-at attractor also feeds a position target and damps the ordinary
    // one.
    ASSERT_EQ(camera->GetPositionTargetCount(), 1u);
    EXPECT_TRUE(Near(camera->GetPositionTarget(0).position, Vec3{0, 2, -3}));
    EXPECT_EQ(camera->positionScale1, 0.0f);

    // On the hero: no direction to offset along; straight below it: no
    // side to raise it along. Nothing becomes NaN.
    attractor->SetPosition(Vec3{0, 0, 0});
    EXPECT_TRUE(Near(attractor->GetOffsetTargetPoint(), Vec3{0, 0, 0}, 0.0f));
    // From 5 below, the direction is straight up, so 3 beyond the hero is (0, 3, 0). The vertical
    // offset of 2 is not added.
    attractor->SetPosition(Vec3{0, -5, 0});
    EXPECT_TRUE(Near(attractor->GetOffsetTargetPoint(), Vec3{0, 3, 0}, 1e-4f));
}

TEST_F(CameraAttractors, TurningOffWithoutTimeCutsAndSnapsBack)
{
    CountingTargetCamera* camera = host.AddCamera(new CountingTargetCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 0.05f);
    CameraAttractor* attractor = MakeAttractor(Vec3{8, 0, 0}, 0.0f, 0.0f);
    // The reset flag needs a position attractor with a turn-off time, and here that time is 0.
    EXPECT_FALSE(attractor->attractorFlags & CameraAttractorBase::kResetOnTurnOff);
    attractor->TurnOn();
    Step(attractor, camera);
    EXPECT_TRUE(Near(camera->position, Vec3{8, 0, 0}, 0.0f));

    // TurnOff clears the on state right away, but the strength drops only in the next update.
    attractor->TurnOff();
    EXPECT_EQ(attractor->on, 0);
    // The attractor no longer pulls, so the camera needs this target to return to. At rate 0.05 it
    // would creep there; arriving exactly in one frame shows the snap back.
    camera->AddPositionTarget(Vec3{0, 0, 10}, 1.0f, 1, "owner");
    Step(attractor, camera);
    EXPECT_EQ(attractor->strength, 0.0f);
    EXPECT_TRUE(Near(camera->position, Vec3{0, 0, 10}, 0.0f));
    EXPECT_TRUE(attractor->IsOff());
    // Once fully off, the attractor gives up its constant updates and is no longer ticked.
    EXPECT_FALSE(attractor->stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_TRUE(attractor->stateFlags & Actor::kStateNotTicked);
}

TEST_F(CameraAttractors, AFadeFromPartStrengthHoldsWhereTheCameraWas)
{
    // This camera counts its resets, which the test reads after the attractor is turned off.
    CountingTargetCamera* camera = host.AddCamera(new CountingTargetCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 0.1f);
    CameraAttractor* attractor = MakeAttractor(Vec3{8, 0, 0}, 2.0f, 1.0f);
    attractor->TurnOn();
    // Thirty frames are half a second, a quarter of the two-second ramp, so the attractor is
    // turned off well before full strength. The owner's target is added in each pass because the
    // update removes it.
    for (int i = 0; i < 30; ++i) {
        camera->AddPositionTarget(Vec3{0, 0, 10}, 1.0f, 1, "owner");
        Step(attractor, camera);
    }
    ASSERT_LT(attractor->strength, 1.0f);
    // Recorded before TurnOff, since the fade is expected to pull toward this place and not toward
    // the attractor at (8, 0, 0).
    Vec3 held = camera->position;
    float strength = attractor->strength;
    attractor->TurnOff();
    // The blend rate is now eased over the turn-off time.
    EXPECT_EQ(camera->positionBlendRate.duration, 1.0f);
    attractor->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->resets, 1); // reset at once (a position attractor with a fade)
    EXPECT_TRUE(attractor->attractorFlags & CameraAttractorBase::kHoldFixedPoint);
    ASSERT_EQ(camera->GetPositionTargetCount(), 1u);
    EXPECT_TRUE(Near(camera->GetPositionTarget(0).position, held, 0.0f));
    // The fade has already begun in this first update, so the weight is below the strength at
    // turn-off.
    EXPECT_LT(camera->GetPositionTarget(0).weight, strength);

    // From full strength the fade keeps pulling toward the attractor.
    CameraHost host2;
    ::BlendedCamera* second = host2.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 0.1f);
    CameraAttractor* full = new CameraAttractor("full", "CameraAttractor", "");
    // With no ramp time the first update reaches full strength, so turning off afterwards does not
    // hold a fixed point.
    full->TimeToReachMaxStrength = 0.0f;
    host2.Add(full, Vec3{8, 0, 0});
    full->TurnOn();
    full->Update(1.0f / 60.0f);
    second->Update(1.0f / 60.0f);
    full->TurnOff();
    full->Update(1.0f / 60.0f);
    EXPECT_FALSE(full->attractorFlags & CameraAttractorBase::kHoldFixedPoint);
    ASSERT_EQ(second->GetPositionTargetCount(), 1u);
    EXPECT_TRUE(Near(second->GetPositionTarget(0).position, Vec3{8, 0, 0}, 0.0f));
}

TEST_F(CameraAttractors, RotateAboutYKeepsTheDistance)
{
    // Relative to the pivot the point is (2, 4, 0). A quarter turn takes x = 2 to z = -2 and keeps
    // the height, so the result is (1, 4, -2).
    Vec3 turned = CameraAttractorBase::RotateAboutY(Vec3{3, 4, 0}, Vec3{1, 0, 0}, 1.5707963f);
    EXPECT_TRUE(Near(turned, Vec3{1, 4, -2}, 1e-3f));
    // A point on the pivot has no distance to turn and comes back unchanged.
    EXPECT_TRUE(Near(CameraAttractorBase::RotateAboutY(Vec3{1, 0, 0}, Vec3{1, 0, 0}, 2.0f), Vec3{1, 0, 0}, 0.0f));
}

// Runs the same keys through the text and the binary form of the entries.
class AttractorKeys : public ::testing::TestWithParam<Form> {};

TEST_P(AttractorKeys, TheAttractorReadsItsKeysAndPassesTheRestOn)
{
    CameraHost host;
    CameraAttractor attractor("keys", "CameraAttractor", "");
    // "Pos" ends up in the actor's position and not in a field of the attractor, so it covers the
    // keys that are passed on.
    const std::vector<PropertyNode> nodes = {
        PropertyNode::Float("MaxStrength", 2.5f),
        PropertyNode::Float("TimeToReachMaxStrength", 0.25f),
        PropertyNode::Float("TimeToTurnOff", 3.0f),
        PropertyNode::Int("AffectsTarget", 1),
        PropertyNode::Float("PlayerCameraHorzOffset", 7.0f),
        PropertyNode::Float("PlayerCameraVertOffset", 1.5f),
        PropertyNode::Int("PreventUserCameraControl", 1),
        PropertyNode::Float("TurnBackOnCountdown", 4.0f),
        PropertyNode::Int("CinematicPriority", 1),
        PropertyNode::Vector("Pos", {1.0f, 2.0f, 3.0f}),
    };
    EntryReader entries(GetParam(), nodes);
    PropertyReader& reader = entries.Reader();
    for (size_t i = 0; i < nodes.size(); ++i) {
        // ReadProperty handles the current entry and leaves the reader on it, so the loop advances
        // it. The index in the message tells which node was refused.
        EXPECT_TRUE(attractor.ReadProperty(reader)) << i;
        reader.Next();
    }
    EXPECT_EQ(attractor.MaxStrength, 2.5f);
    EXPECT_EQ(attractor.TimeToReachMaxStrength, 0.25f);
    EXPECT_EQ(attractor.TimeToTurnOff, 3.0f);
    EXPECT_EQ(attractor.AffectsTarget, 1);
    EXPECT_EQ(attractor.PlayerCameraHorzOffset, 7.0f);
    EXPECT_EQ(attractor.PlayerCameraVertOffset, 1.5f);
    EXPECT_EQ(attractor.PreventUserCameraControl, 1);
    EXPECT_EQ(attractor.TurnBackOnCountdown, 4.0f);
    EXPECT_EQ(attractor.CinematicPriority, 1);
    EXPECT_TRUE(Near(attractor.position, Vec3{1, 2, 3}, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(CameraAttractors, AttractorKeys, ::testing::Values(Form::Text, Form::Binary));

} // namespace CameraTests
