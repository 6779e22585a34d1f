// The frame start the on-foot and the three flight views share: each feeds
// its look-at point with strength x MaxStrength, the strength taken from the
// attractor's ramp that frame, and feeds nothing at all at weight 0.
#include <gtest/gtest.h>

#include "../Player/PlayerTestSupport.h"
#include "Game/Actors/Cameras/PlayerAttractorBase.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"
#include "Game/Actors/Player/PlayerGame.h"

using PlayerTest::PlayerWorld;

namespace {

class PlayerAttractors : public ::testing::Test {
protected:
    void TearDown() override { PlayerGame::SetFlightGame(false); }

    PlayerWorld world;
};

TEST_F(PlayerAttractors, EachWeightedViewFeedsStrengthTimesMaxStrengthAndNothingAtZero)
{
    Player* player = world.AddPlayer({0, 0.01f, 0});
    PlayerViewCamera* camera = player->GetViewCamera();
    ASSERT_NE(camera, nullptr);
    // A bird in flight: the chase view waits while it is still.
    player->m_flight.lateralSpeed = 1.0f;
    player->m_flight.moveBack = Vec3{0, 0, 1};
    player->m_flightSpeed = 10.0f;
    struct Case {
        PlayerViewCamera::AttractorSlot slot;
        int32_t flightMode; // 0: on foot
    };
    const Case cases[] = {{PlayerViewCamera::kDefault, 0}, {PlayerViewCamera::kChase, 8},
        {PlayerViewCamera::kCockpit, 6}, {PlayerViewCamera::kOrbit, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        PlayerGame::SetFlightGame(c.flightMode != 0);
        player->m_flightCameraMode = c.flightMode;
        world.Step();
        CameraAttractorBase* attractor = camera->GetAttractor(c.slot);
        ASSERT_NE(attractor, nullptr);
        attractor->MaxStrength = 0.5f;
        attractor->strengthRamp.Start(0.4f, 0.4f, 0.0f);
        attractor->Update(1.0f / 60.0f);
        ASSERT_EQ(camera->GetLookAtTargetCount(), 1u);
        EXPECT_FLOAT_EQ(camera->GetLookAtTarget(0).weight, 0.2f);
        world.Step(); // the camera takes its targets

        attractor->strengthRamp.Start(0.0f, 0.0f, 0.0f);
        player->SetPosition(player->position + Vec3{1, 1, -1});
        const Vec3 at = attractor->position;
        attractor->Update(1.0f / 60.0f);
        EXPECT_EQ(camera->GetLookAtTargetCount(), 0u);
        EXPECT_EQ(camera->GetPositionTargetCount(), 0u);
        EXPECT_EQ(attractor->position.x, at.x);
        EXPECT_EQ(attractor->position.z, at.z);
        player->SetPosition(Vec3{0, 0.01f, 0});
        attractor->strengthRamp.Start(1.0f, 1.0f, 0.0f);
        attractor->MaxStrength = 1.0f;
    }
}

} // namespace
