// The small level actors: the sky that stays on the main camera and draws
// between its own render flags, the fall-death regions with their list and
// fall yaw, and the data-only game mode actor.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Level/FallDeathRegion.h"
#include "Game/AI/Level/GameModeInfo.h"
#include "Game/AI/Level/Sky.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/GameActorFactory.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"
#include "tools/DeviceTypeKeys.h"
#include "tools/PropertyNode.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::Probe;
using GameTest::World;

namespace {

// Compares each axis separately, so a failure names the coordinate that is off.
void ExpectAt(const Vec3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

TEST(LevelActors, TheSkyStaysOnTheMainCameraAndDrawsFirst)
{
    World world;
    auto* sky = world.Add(new Sky("sky", "Sky", ""), Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_LT(sky->drawLayer, 0) << "layer 128 draws before the scene";
    // No camera: the sky stays where it is.
    EXPECT_FALSE(sky->FollowCamera());

    auto* camera = world.Add(new Camera("view", "Camera", ""), Vec3{4.0f, 5.0f, 6.0f});
    world.level.AddCamera(camera);
    // A camera without the view mark (a screen's own) leaves the sky alone.
    EXPECT_FALSE(sky->FollowCamera());
    ExpectAt(sky->position, 0.0f, 0.0f, 0.0f);
    // Or-ing the mark in keeps the camera's other bits. From here on FollowCamera accepts the
    // camera and returns true.
    camera->word12 |= PlayerViewCamera::kViewCameraMark;
    ASSERT_TRUE(sky->FollowCamera());
    ExpectAt(sky->position, 4.0f, 5.0f, 6.0f);
    sky->x = 1.0f;
    sky->y = -2.0f;
    sky->z = 3.0f;
    sky->FollowCamera();
    // The expected place is the camera's (4, 5, 6) plus the three values just set: 4 + 1, 5 - 2
    // and 6 + 3.
    ExpectAt(sky->position, 5.0f, 3.0f, 9.0f);
}

TEST(LevelActors, TheSkySitsAQuarterLowerWhileTheCameraFollowsAnActor)
{
    World world;
    auto* sky = world.Add(new Sky("sky", "Sky", ""), Vec3{0.0f, 0.0f, 0.0f});
    auto* camera = world.Add(new TargetCamera("view"), Vec3{1.0f, 2.0f, 3.0f});
    camera->word12 |= PlayerViewCamera::kViewCameraMark;
    world.level.AddCamera(camera);
    sky->FollowCamera();
    ExpectAt(sky->position, 1.0f, 2.0f, 3.0f);
    Probe* player = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
    camera->SetTarget(player, false);
    // Putting the camera back at the same point after SetTarget leaves the target as the one
    // difference from the first check, so the drop from 2.0 to 1.75 comes from following an actor.
    camera->SetPosition(Vec3{1.0f, 2.0f, 3.0f});
    sky->FollowCamera();
    ExpectAt(sky->position, 1.0f, 1.75f, 3.0f);
}

TEST(LevelActors, TheSkyDrawsBetweenItsRenderFlags)
{
    World world;
    auto* sky = world.Add(new Sky("sky", "Sky", ""), Vec3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(g_game, nullptr);
    // This start value has 3 in bits 16 to 19 and 0 in the top four bits. After Draw the 3 must be
    // back, while the top four bits must have become 5 and stay so.
    g_game->renderFlags = 0x05035000u;
    sky->Draw();
    // Its own flags while it draws; the old ones and the sky's top nibble after.
    EXPECT_EQ(g_game->renderFlags & 0x000F0000u, 0x00030000u);
    EXPECT_EQ(g_game->renderFlags & 0xF0000000u, 0x50000000u);
}

TEST(LevelActors, SkyKeysAreReadInBothForms)
{
    for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
        // A new sky for each form, so the binary pass cannot succeed on values left by the text
        // pass.
        Sky sky("sky", "Sky", "");
        for (const Tools::PropertyNode& key : {Tools::PropertyNode::Float("X", 1.0f), Tools::PropertyNode::Float("Y", 2.0f),
                                               Tools::PropertyNode::Float("Z", 3.0f)}) {
            WorldTest::EntryReader entry(form, key);
            EXPECT_TRUE(sky.ReadProperty(entry.Reader()));
        }
        EXPECT_EQ(sky.x, 1.0f);
        EXPECT_EQ(sky.y, 2.0f);
        EXPECT_EQ(sky.z, 3.0f);
    }
}

// The level is passed separately from the world so that a region can be put into any of the
// world's levels. Rotation and scale are set before the region is added.
FallDeathRegion* AddRegion(World& world, Level& level, const Vec3& at, float yaw)
{
    auto* region = new FallDeathRegion("fall", "FallDeathRegion", "");
    region->SetRotationEuler(Vec3{0.0f, yaw, 0.0f});
    // A region's scale is the size of its box.
    region->SetScale(4.0f, 4.0f, 4.0f);
    return world.AddTo(level, region, at);
}

TEST(LevelActors, FallDeathRegionsAreFoundByLevelAndPoint)
{
    World world;
    FallDeathRegion* near = AddRegion(world, world.level, Vec3{0.0f, 0.0f, 0.0f}, 0.5f);
    FallDeathRegion* far = AddRegion(world, world.level, Vec3{20.0f, 0.0f, 0.0f}, 0.0f);
    world.Frame(0.0f);
    // The newest region comes first, so far, added second, heads the list and is also the first
    // one found in the level.
    EXPECT_EQ(FallDeathRegion::GetFirst(), far);
    EXPECT_EQ(far->GetNext(), near);
    EXPECT_EQ(FallDeathRegion::FindFirstInLevel(&world.level), far);
    // This point is 1 unit from near's position on each axis, inside its box of size 4 even with
    // the yaw of 0.5. The point (10, 0, 0) further down is 10 units from both regions and belongs
    // to neither.
    EXPECT_EQ(FallDeathRegion::FindHolding(&world.level, Vec3{1.0f, 1.0f, 1.0f}), near);
    EXPECT_EQ(FallDeathRegion::FindHolding(&world.level, Vec3{21.0f, 0.0f, 1.0f}), far);
    EXPECT_EQ(FallDeathRegion::FindHolding(&world.level, Vec3{10.0f, 0.0f, 0.0f}), nullptr);
    // The fall yaw points opposite to the region's own, half a turn added. It is not wrapped: 0.5
    // + pi is about 3.64, beyond pi, and is expected as it stands.
    EXPECT_NEAR(near->GetFallYaw(), 0.5f + kPi, 1e-5f);

    Level& other = world.AddLevel("other");
    EXPECT_EQ(FallDeathRegion::FindFirstInLevel(&other), nullptr);
    // The same point that finds near in the first level finds nothing here: the list is shared
    // between levels, so the lookup has to compare the level as well as the box.
    EXPECT_EQ(FallDeathRegion::FindHolding(&other, Vec3{1.0f, 1.0f, 1.0f}), nullptr);

    far->Destroy();
    world.Frame(0.0f);
    EXPECT_EQ(FallDeathRegion::GetFirst(), near);
}

TEST(LevelActors, TheFallYawComesFromTheQuaternionWhenTheRegionHoldsOne)
{
    World world;
    FallDeathRegion* region = AddRegion(world, world.level, Vec3{0.0f, 0.0f, 0.0f}, 1.0f);
    // The new yaw differs from the Euler yaw of 1 given at creation. Reading the old angle would
    // give about 4.14, where -1.25 + pi is about 1.89.
    region->SetRotationQuat(Quaternion::FromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, -1.25f));
    // Without a held quaternion the next check would exercise the Euler path instead, so the test
    // stops here.
    ASSERT_NE(region->orientation.quaternionValid, 0u);
    EXPECT_NEAR(region->GetFallYaw(), -1.25f + kPi, 1e-4f);
}

TEST(LevelActors, GameModeInfoIsAPlainActorOfItsLevel)
{
    World world;
    auto* info = world.Add(new GameModeInfo("mode", "GameModeInfo", ""), Vec3{0.0f, 0.0f, 0.0f});
    // The actor reports the class info of Actor itself, so code that compares class info cannot
    // tell it from a plain actor.
    EXPECT_EQ(info->GetClassInfo(), &Actor::s_classInfo);
    EXPECT_EQ(info->GetLevel(), &world.level);
}

} // namespace

namespace {

// Every key the type writer gives the devices and level actors is taken by
// its class, in both forms.
TEST(LevelActors, EveryDeviceKeyIsTakenByItsClass)
{
    World world;
    for (const Tools::DeviceKeys& device : Tools::DeviceKeysEvery()) {
        const GameActorFactoryRow* row = GameActorFactory::Find(device.code.c_str());
        // The row is dereferenced below, so a missing one must stop the test. That ends the whole
        // loop, and devices after it go unchecked.
        ASSERT_TRUE(row && row->create) << device.code;
        for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
            std::unique_ptr<Actor> actor(row->create("a", device.code.c_str(), ""));
            for (const Tools::PropertyNode& key : device.keys) {
                WorldTest::EntryReader entry(form, key);
                // Checks that the key is accepted, not which value ends up in the actor. A key the
                // class does not know would make ReadProperty return false.
                EXPECT_TRUE(actor->ReadProperty(entry.Reader())) << device.code << " " << key.Key();
            }
        }
    }
}

} // namespace
