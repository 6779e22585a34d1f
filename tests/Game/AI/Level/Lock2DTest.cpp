// Lock2D: the followed player frozen every frame while the actor updates,
// nothing restored once it is gone.
#include <gtest/gtest.h>

#include "Game/AI/Level/Lock2D.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Hud/Hud.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "../../Actors/Player/PlayerTestSupport.h"

namespace {

TEST(LevelActors, Lock2DFreezesTheFollowedPlayerUntilItGoes)
{
    PlayerTest::PlayerWorld world;
    Player* player = world.AddPlayer(Vec3{3.0f, 0.0f, 4.0f});
    auto* lock = new Lock2D("lock", "Lock2D", "");
    // The lock starts at the origin, away from the player at (3, 0, 4), so the position checks
    // further down pass only if the lock has moved to the player.
    lock->SetPosition(Vec3{0.0f, 0.0f, 0.0f});
    Level::AddAndInitialiseActor(world.level, lock, nullptr);
    EXPECT_EQ(lock->updateOrder, 127);
    world.Step();
    // Emptying the list makes the next camera added the level's camera 0; the same is done again
    // before the player's view goes in.
    while (world.level->GetCameraCount() > 0)
        world.level->RemoveCamera(world.level->GetCamera(0));
    auto* plain = new Camera("plain", "Camera", "");
    Level::AddAndInitialiseActor(world.level, plain, nullptr);
    world.level->AddCamera(plain);
    EXPECT_EQ(Lock2D::FindFollowedPlayer(world.level), nullptr) << "an engine camera follows nobody";

    while (world.level->GetCameraCount() > 0)
        world.level->RemoveCamera(world.level->GetCamera(0));
    auto* view = new PlayerViewCamera("view");
    view->SetPlayer(player);
    Level::AddAndInitialiseActor(world.level, view, nullptr);
    world.level->AddCamera(view);
    ASSERT_EQ(world.level->GetCamera(0), view);
    ASSERT_EQ(Lock2D::FindFollowedPlayer(world.level), player);
    if (player->GetHud())
        player->GetHud()->SetDisplayFlags(0x7);
    world.Step();
    EXPECT_STREQ(player->GetModeName(), "IdleNoControl");
    EXPECT_EQ(player->GetGravity(), 0.0f);
    EXPECT_NEAR(lock->position.x, player->position.x, 1e-4f);
    EXPECT_NEAR(lock->position.z, player->position.z, 1e-4f);
    if (player->GetHud()) {
        EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 0u);
    }

    // Gone, it freezes no more.
    lock->Destroy();
    // This step carries out the destruction, so the next one runs without the lock.
    world.Step();
    // The player is put back to Idle by hand because the departing lock leaves its mode alone. A
    // lock still at work would force IdleNoControl again in the step that follows.
    player->SetModeByName("Idle", false);
    world.Step();
    EXPECT_STRNE(player->GetModeName(), "IdleNoControl") << "no longer frozen";
}

} // namespace
