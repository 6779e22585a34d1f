// The small devices: level exits and their cylinder, cover objects, the
// spinning bullet's flight, collision and lifetime, and the remote device's
// view target.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Devices/BulletAI.h"
#include "Game/AI/Devices/CoverObject.h"
#include "Game/AI/Devices/LevelExitObject.h"
#include "Game/AI/Devices/RCDevice.h"
#include "Game/Actors/Cameras/RCDeviceCameraAttractor.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Game/Game.h"
#include "tools/PropertyNode.h"
#include "../../Actors/GameActorTestSupport.h"

using GameTest::Probe;
using GameTest::World;
using Tools::PropertyNode;

namespace {

// The exit's shape and destination are set before it joins the level. The position is the middle
// of the cylinder's floor, so an exit placed at y = 1 reaches from y = 1 up to y = 4, two units
// out on each side.
LevelExitObject* AddExit(World& world, Level& level, const Vec3& at, const char* destination)
{
    auto* exit = new LevelExitObject("exit", "LevelExitObject", "");
    exit->levelExitRadius = 2.0f;
    exit->levelExitHeight = 3.0f;
    exit->destination = destination;
    return world.AddTo(level, exit, at);
}

TEST(SmallDevices, ALevelExitTakesAPlayerInsideItsCylinder)
{
    World world;
    LevelExitObject* exit = AddExit(world, world.level, Vec3{0.0f, 1.0f, 0.0f}, "Grotto");
    struct Case {
        Vec3 point;
        bool takes;
    };
    // Both ends of the height count as inside: with the floor at 1 and a height of 3, a point at y
    // = 4 is taken, while 4.001 and 0.999 are not. The radius itself is outside, so x = 2.0 fails
    // where 1.9 passes. The last point has both coordinates under 2 but lies sqrt(4.5), about
    // 2.12, from the axis, which a box test would wrongly accept.
    for (const Case& c : {Case{{0.0f, 1.0f, 0.0f}, true}, Case{{1.9f, 4.0f, 0.0f}, true},
                          Case{{0.0f, 4.001f, 0.0f}, false}, Case{{0.0f, 0.999f, 0.0f}, false},
                          Case{{2.0f, 2.0f, 0.0f}, false}, Case{{1.5f, 2.0f, 1.5f}, false}})
        EXPECT_EQ(exit->Takes(c.point), c.takes) << c.point.x << " " << c.point.y << " " << c.point.z;
    exit->destination = "";
    EXPECT_FALSE(exit->Takes(Vec3{0.0f, 1.0f, 0.0f})) << "an empty destination never fires";
}

TEST(SmallDevices, APlayerInAnExitUnloadsEveryLevelAndRequestsTheDestination)
{
    World world;
    Level& other = world.AddLevel("other");
    AddExit(world, other, Vec3{0.0f, 0.0f, 0.0f}, "Elsewhere");
    AddExit(world, world.level, Vec3{0.0f, 0.0f, 0.0f}, "Grotto");
    AddExit(world, world.level, Vec3{0.5f, 0.0f, 0.0f}, "Later");
    // The player starts 10 units out, beyond all three cylinders, so the first check must return
    // false and leave the levels loaded.
    Probe* player = world.Add(new Probe, Vec3{10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(LevelExitObject::CheckExits(player));
    EXPECT_EQ(world.level.unload, 0);
    // This point is inside all three exits, 0.2 from the axis of the first two and 0.3 from that
    // of "Later". The farther exit still wins, because list order decides and not distance.
    player->SetPosition(Vec3{0.2f, 0.5f, 0.0f});
    EXPECT_TRUE(LevelExitObject::CheckExits(player));
    EXPECT_STREQ(g_game->GetPendingRequest().name.CStr(), "Later") << "the newest exit is first in the list";
    EXPECT_EQ(world.level.unload, 1);
    // The chosen exit belongs to the other level object, so this shows that unloading is not
    // limited to the level holding the exit.
    EXPECT_EQ(other.unload, 1);
}

TEST(SmallDevices, CoverObjectsAreListedReadAndNeverDrawn)
{
    World world;
    auto* first = world.Add(new CoverObject("c1", "CoverObject", ""), Vec3{0.0f, 0.0f, 0.0f});
    auto* second = world.Add(new CoverObject("c2", "CoverObject", ""), Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(CoverObject::GetFirst(), second);
    EXPECT_EQ(second->GetNext(), first);
    EXPECT_TRUE(IsKindOf(&DeviceAI::s_classInfo, first->GetClassInfo()));
    for (const PropertyNode& key : {PropertyNode::Int("STEPOUT_DIR", 2), PropertyNode::Int("COVER_TYPE", 1),
                                    PropertyNode::Float("COVER_RADIUS", 1.5f)}) {
        WorldTest::EntryReader entry(WorldTest::Form::Binary, key);
        EXPECT_TRUE(first->ReadProperty(entry.Reader()));
    }
    EXPECT_EQ(first->stepOutDir, 2);
    EXPECT_EQ(first->coverType, 1);
    EXPECT_EQ(first->coverRadius, 1.5f);
    // The list is looked at only after a frame has run. The frame has zero length, so nothing but
    // the removal can change the outcome.
    second->Destroy();
    world.Frame(0.0f);
    EXPECT_EQ(CoverObject::GetFirst(), first);
}

TEST(SmallDevices, ABulletSpinsTowardItsTargetAndGoesAfterFiveSeconds)
{
    World world;
    auto* bullet = new BulletAI("bullet", "BulletAI", "");
    // At one unit a second the target 100 units away cannot be reached during the test, so only
    // the bullet's age can end it.
    bullet->m_moveSpeed = 1.0f;
    world.Add(bullet, Vec3{0.0f, 0.0f, 0.0f});
    bullet->TurnOn();
    bullet->SetMoveTarget(Vec3{0.0f, 0.0f, -100.0f});
    ASSERT_TRUE(bullet->SetModeByName("Move", false));
    // The bullet reports the class info of DeviceAI, so class info alone does not tell it from
    // another object that reports the same.
    EXPECT_EQ(bullet->GetClassInfo(), &DeviceAI::s_classInfo);
    world.Frame(0.5f);
    EXPECT_NEAR(bullet->position.z, -0.5f, 1e-4f);
    // Half a second gives half of pi about z, a spin of pi radians a second, or one full turn
    // every two seconds.
    EXPECT_NEAR(bullet->orientation.PeekEulerAngles().z, 0.5f * kPi, 1e-4f);
    // Watched through a weak reference: once gone, the level deletes it.
    ActorRef watched(bullet);
    // Nine more frames bring the age to 0.5 + 9 * 0.5 = 5.0. Halves add up exactly in floating
    // point, so the bullet sits right on the limit and must still exist; the next frame takes it
    // to 5.5.
    for (int i = 0; i < 9; ++i)
        world.Frame(0.5f);
    EXPECT_NE(watched.Get(), nullptr) << "5 s exactly is not yet past";
    world.Frame(0.5f);
    EXPECT_EQ(watched.Get(), nullptr);
}

TEST(SmallDevices, ABulletGoesAtItsFirstHitAndTakesADeadMarkedActorWithIt)
{
    World world;
    struct Case {
        uint32_t category;
        float health;
        bool removed;
    };
    // The struck actor goes only when it has the category bit and no health left. The second row
    // drops the health condition and the third the bit, and in both the actor must stay. The
    // bullet is spent in all three.
    for (const Case& c : {Case{0x8000000u, 0.0f, true}, Case{0x8000000u, 5.0f, false}, Case{0x0u, 0.0f, false}}) {
        auto* bullet = world.Add(new BulletAI("bullet", "BulletAI", ""), Vec3{0.0f, 0.0f, 0.0f});
        Probe* hit = world.Add(new Probe, Vec3{0.0f, 0.0f, 0.0f});
        // The bit is added to the probe's own category with an OR, so the bits it was built with
        // are kept.
        hit->category |= c.category;
        World::GiveHealth(hit, 10.0f);
        hit->SetHealth(c.health, false, false);
        EXPECT_EQ(bullet->OnCollision(hit, nullptr, nullptr), 0);
        // Removal may show as a pending delete or as an actor no longer alive, and either one is
        // accepted, here and for the struck actor.
        EXPECT_TRUE(bullet->deletePending || !bullet->IsAlive());
        EXPECT_EQ(hit->deletePending != 0 || !hit->IsAlive(), c.removed) << c.category << " " << c.health;
    }
    auto* bullet = world.Add(new BulletAI("bullet", "BulletAI", ""), Vec3{0.0f, 0.0f, 0.0f});
    bullet->SetWordA(3);
    bullet->SetWordB(-4);
    EXPECT_EQ(bullet->GetWordA(), 3);
    EXPECT_EQ(bullet->GetWordB(), -4);
    WorldTest::EntryReader entry(WorldTest::Form::Text, PropertyNode::Float("BULLET_BIRD_DAMAGE", 7.0f));
    EXPECT_TRUE(bullet->ReadProperty(entry.Reader()));
    EXPECT_EQ(bullet->birdDamage, 7.0f);
}

TEST(SmallDevices, TheRemoteDeviceIdlesAndLooksAlongItsYawAndRoll)
{
    World world;
    auto* device = new RCDevice("rc", "RCDevice", "");
    WorldTest::EntryReader entry(WorldTest::Form::Text, PropertyNode::Float("TurningSpeed", 90.0f));
    EXPECT_TRUE(device->ReadProperty(entry.Reader()));
    // The key is written in degrees and held in radians, so 90 is read as half of pi.
    EXPECT_NEAR(device->turningSpeed, kHalfPi, 1e-5f);
    device->SetRotationEuler(Vec3{0.0f, kHalfPi, 0.0f});
    world.Add(device, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_STREQ(device->GetModeName(), "Idle");
    // A yaw of 90 degrees carries the forward direction -Z onto -X.
    Vec3 v = device->GetViewTarget(Vec3{0.0f, 0.0f, -1.0f}, false, false);
    EXPECT_NEAR(v.x, -1.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    // The yaw offset cancels the device's own yaw, so with only the last flag set the view returns
    // to -Z and the pitch offset has no effect. Setting the other flag as well applies the 90
    // degree pitch and turns the view straight up.
    device->viewAngleOffsets = Vec3{kHalfPi, -kHalfPi, 0.0f};
    v = device->GetViewTarget(Vec3{0.0f, 0.0f, -1.0f}, false, true);
    EXPECT_NEAR(v.z, -1.0f, 1e-3f);
    v = device->GetViewTarget(Vec3{0.0f, 0.0f, -1.0f}, true, true);
    EXPECT_NEAR(v.y, 1.0f, 1e-3f) << "pitched up by the offset";
}

// The point a device looks at: the offset in its frame, its scale left out,
// the same point its camera attractor looks at.
TEST(SmallDevices, TheRemoteDeviceViewTargetIsTheOffsetInTheDevicesFrame)
{
    // With a quarter turn of yaw, 1000 units along -Z become 1000 along -X, so x goes from 5 to 5
    // - 1000 = -995 and z stays 2. The row with scale 3 expects the same point; a scaled offset
    // would land at -2995. An offset along the yaw axis is unchanged by yaw, and a zero offset
    // gives the device's position.
    const struct {
        Vec3 position;
        float yaw;
        float scale;
        Vec3 offset;
        Vec3 want;
    } cases[] = {
        {{5, 1, 2}, 0.0f, 1.0f, {0, 0, -1000}, {5, 1, -998}},
        {{5, 1, 2}, kHalfPi, 1.0f, {0, 0, -1000}, {-995, 1, 2}},
        {{5, 1, 2}, kHalfPi, 3.0f, {0, 0, -1000}, {-995, 1, 2}},
        {{0, 0, 0}, kHalfPi, 1.0f, {0, 4, 0}, {0, 4, 0}},
        {{-2, 0, 7}, 0.0f, 2.0f, {0, 0, 0}, {-2, 0, 7}},
    };
    for (const auto& c : cases) {
        World world;
        auto* device = new RCDevice("rc", "RCDevice", "");
        device->SetRotationEuler(Vec3{0.0f, c.yaw, 0.0f});
        device->SetScale(c.scale, c.scale, c.scale);
        world.Add(device, c.position);
        const Vec3 got = RCDevice::GetViewTarget(device, c.offset);
        // The engine's sine and cosine are approximations: 1000 out, a few tenths.
        EXPECT_NEAR(got.x, c.want.x, 0.5f) << c.yaw << " " << c.scale;
        EXPECT_NEAR(got.y, c.want.y, 0.5f) << c.yaw << " " << c.scale;
        EXPECT_NEAR(got.z, c.want.z, 0.5f) << c.yaw << " " << c.scale;
        const Vec3 camera = RCDeviceCameraAttractor::DeviceViewTarget(device, c.offset);
        // The tolerance above is only for the ideal point. The device and its camera attractor
        // have to agree exactly, so these comparisons allow no difference.
        EXPECT_EQ(got.x, camera.x);
        EXPECT_EQ(got.y, camera.y);
        EXPECT_EQ(got.z, camera.z);
    }
    // A null device is accepted, and the offset's z comes back as it was given.
    const Vec3 none = RCDevice::GetViewTarget(nullptr, Vec3{1, 2, 3});
    EXPECT_EQ(none.z, 3.0f);
}

} // namespace
