// The sample world's camera attractor: the Meadow's data turns it on at the
// start, before the player's view camera (a blended camera) is there;
// turning it on again pulls that camera up to it, over the player's own
// attractor.
#include <gtest/gtest.h>

#include "Engine/Core/Identity/ClassInfo.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/CameraAttractor.h"

namespace {

TEST_F(SampleWorld, TheMeadowsAttractorPullsABlendedCamera)
{
    Start();
    Frame(2);
    ASSERT_EQ(g_game->GetStackCount(), 1);
    Level* meadow = g_game->GetTopLevel();
    CameraAttractor* attractor = KindCast<CameraAttractor>(meadow->FindActorByName("camera_pull"));
    ASSERT_NE(attractor, nullptr);
    // On from its data: the ramp runs, but there was no blended camera to steer.
    EXPECT_EQ(attractor->strengthRamp.to, 1.0f);
    EXPECT_EQ(attractor->strengthRamp.duration, 0.5f);
    EXPECT_TRUE(attractor->stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_EQ(attractor->GetCamera(), nullptr);

    BlendedCamera* camera = KindCast<BlendedCamera>(meadow->GetCamera(0));
    ASSERT_NE(camera, nullptr) << "the player's view camera";
    attractor->TurnOn(); // as a script's "Turn on" would
    EXPECT_EQ(attractor->GetCamera(), camera);
    EXPECT_EQ(attractor->on, 1);

    // The headless clock gives the game short frames: it ramps up over
    // half a second of game time, and the camera's blend rate over 1.25 s.
    float start = (camera->position - attractor->position).Length();
    Frame(60);
    EXPECT_GT(attractor->strength, 0.0f);
    EXPECT_LT((camera->position - attractor->position).Length(), start);
    for (int i = 0; i < 100 && attractor->strength < 1.0f; ++i)
        Frame(60);
    EXPECT_EQ(attractor->strength, 1.0f);
    for (int i = 0; i < 100 && camera->positionBlendRate.HasTimeLeft(); ++i)
        Frame(60);
    Frame();
    EXPECT_LT((camera->position - attractor->position).Length(), 0.01f);
    EXPECT_FALSE(camera->IsCollidable());
}

} // namespace
