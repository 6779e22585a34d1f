// The device base: its two states and their lookups, the straight move at
// the move speed, the crosshair's render flags and the top draw layer.
#include <gtest/gtest.h>

#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Game.h"
#include "tools/ActorTypeWriter.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::World;

namespace {

// Gives a device that is on but in no state yet; turning it on does not choose one. The move speed
// of 2 is what the step lengths in the move test are worked out from.
DeviceAI* AddDevice(World& world, const Vec3& at, const char* name = "device")
{
    auto* device = new DeviceAI(name, "DeviceAI", "");
    device->m_moveSpeed = 2.0f;
    world.Add(device, at);
    device->TurnOn();
    return device;
}

// A refused state leaves the current one as it was, whether that is none (-1) or Idle. Names are
// found in any case, as "move" shows, and the number 3 is refused because the last state is 2.
TEST(DeviceAI, ItStartsWithoutStateAndKnowsOnlyIdleAndMove)
{
    World world;
    DeviceAI* device = AddDevice(world, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(device->GetCurrentStateId(), -1);
    EXPECT_FALSE(device->SetModeByName("Walk", false));
    EXPECT_EQ(device->GetCurrentStateId(), -1);
    EXPECT_TRUE(device->SetModeByName("move", false));
    EXPECT_EQ(device->GetCurrentStateId(), DeviceAI::kMove);
    EXPECT_TRUE(device->SetMode(DeviceAI::kIdle, false));
    EXPECT_FALSE(device->SetMode(3, false));
    EXPECT_EQ(device->GetCurrentStateId(), DeviceAI::kIdle);
    EXPECT_EQ(device->GetLastStateId(), 2);
}

// The type brings the modes Walk and Idle. Idle is accepted because the device has a state of that
// name, so the refusal of Walk shows that the type's own list is not consulted.
TEST(DeviceAI, ItsTypesOwnModesAreNeverLookedUp)
{
    World world;
    Tools::ActorTypeDescription type;
    type.name = "$/types/walker.atr";
    type.code = "DeviceAI";
    for (const char* state : {"Walk", "Idle"}) {
        Tools::TypeMode mode;
        mode.name = state;
        const std::string file = std::string("$/Data/Animations/") + state + ".anm";
        mode.animations.push_back(Tools::TypeAnimation{file, "", 1.0f, 1, 1.0f});
        type.modes.push_back(mode);
    }
    world.dir.Write("types/walker.atr", Tools::ActorTypeText({type}));
    Actor* made = Level::CreateActorFromTypeFile(&world.level, "walker", type.name.c_str());
    auto* device = KindCast<DeviceAI>(made);
    ASSERT_NE(device, nullptr);
    world.Add(device, Vec3{0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(device->SetModeByName("Idle", false));
    EXPECT_FALSE(device->SetModeByName("Walk", false)) << "a mode of its type, but no state of the device";
    EXPECT_EQ(device->GetCurrentStateId(), DeviceAI::kIdle);
}

TEST(DeviceAI, MoveStepsStraightAtTheMoveSpeedAndPassesTheTarget)
{
    World world;
    DeviceAI* device = AddDevice(world, Vec3{0.0f, 0.0f, 0.0f});
    // Turned by 1 rad first, so that the last check can tell a device that keeps its yaw from one
    // that faces its way.
    device->SetRotationEuler(Vec3{0.0f, 1.0f, 0.0f});
    // A target on the device's own place gives a direction of length zero. The device must stay at
    // exactly 0, where a plain division by the length would give no number.
    device->SetMoveTarget(Vec3{0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(device->SetModeByName("Move", false));
    world.Frame(0.5f);
    EXPECT_EQ(device->position.x, 0.0f);
    EXPECT_EQ(device->position.z, 0.0f);

    // The target is 5 away, so the direction is (0.6, 0, 0.8), and a frame moves 2 * 0.5 = 1 along
    // it.
    device->SetMoveTarget(Vec3{3.0f, 0.0f, 4.0f});
    world.Frame(0.5f);
    EXPECT_NEAR(device->position.x, 0.6f, 1e-4f);
    EXPECT_NEAR(device->position.z, 0.8f, 1e-4f);
    // Six more steps make 7 in all, 2 beyond the target; on the same line that is z = 5.6.
    for (int i = 0; i < 6; ++i)
        world.Frame(0.5f);
    EXPECT_GT(device->position.z, 4.0f) << "it neither slows nor stops at the target";
    EXPECT_NEAR(device->orientation.PeekEulerAngles().y, 1.0f, 1e-6f) << "nor turns";
}

// Only the four bits under the mask are compared for a crosshair: they start as 4 and have to be 3
// after drawing. The name must match as a whole, so "crosshairs" leaves the flags untouched.
TEST(DeviceAI, ACrosshairInAnyCaseDrawsBetweenItsRenderFlags)
{
    World world;
    ASSERT_NE(g_game, nullptr);
    for (const char* name : {"crosshair", "CrossHair"}) {
        DeviceAI* crosshair = AddDevice(world, Vec3{0.0f, 0.0f, 0.0f}, name);
        g_game->renderFlags = 0x05045000u;
        crosshair->Draw();
        EXPECT_EQ(g_game->renderFlags & 0x000F0000u, 0x00030000u) << name;
    }
    DeviceAI* other = AddDevice(world, Vec3{0.0f, 0.0f, 0.0f}, "crosshairs");
    g_game->renderFlags = 0x05045000u;
    other->Draw();
    EXPECT_EQ(g_game->renderFlags, 0x05045000u);
}

// The layer is settled when the device is added: the bit has to be set before that, and it then
// overrides the 5 asked for. Without the bit the 5 stays.
TEST(DeviceAI, TheTopCategoryBitPutsItIntoLayer127)
{
    World world;
    auto* top = new DeviceAI("top", "DeviceAI", "");
    top->category |= DeviceAI::kCategoryTopLayer;
    top->drawLayer = 5;
    world.Add(top, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(top->drawLayer, 127);
    auto* plain = new DeviceAI("plain", "DeviceAI", "");
    plain->drawLayer = 5;
    world.Add(plain, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(plain->drawLayer, 5);
}

} // namespace
