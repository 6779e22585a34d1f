// The guided device: the throw's room check with its log, the shot's speed,
// the flight watch; the device's binding to its thrower, the take-over, the
// four modes, the gas stream, the static and cutoff, and the steps that
// need a thrower when it has none.
#include "tests/App/Sound/SoundFixture.h"

#include <optional>
#include <string>
#include <vector>

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundSystem.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Thrown/GuidedDevice.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "tools/PropertyNode.h"
#include "../../../Shared/World/Core/MovementTestSupport.h"
#include "../WeaponEffects.h"
#include "../WeaponTestSupport.h"
#include "../../Actors/Multiplayer/DMPlayerTestSupport.h"
#include "../../AI/Enemy/EnemyAITestSupport.h"
#include "tools/ActorTypeWriter.h"

using PlayerTest::PlayerWorld;
using Device = ::GuidedDeviceObject;

namespace {

// The thrown device is a device AI with a class record of its own, which
// the engine's cast helper compares against.
TEST(GuidedDeviceIdentity, TheObjectHasItsOwnRecordUnderTheDeviceAIs)
{
    // Built on the stack and never put in a level: the class record belongs to the type, so no
    // set-up is needed to compare it.
    Device device("device", "GuidedDeviceObject", nullptr);
    EXPECT_NE(device.GetClassInfo(), &DeviceAI::s_classInfo);
    EXPECT_EQ(device.GetClassInfo()->m_parent, &DeviceAI::s_classInfo);
    EXPECT_EQ(AsGuidedDeviceObject(&device), &device);
    DeviceAI plain("plain", "DeviceAI", nullptr);
    // The cast must refuse a plain DeviceAI: having the parent's record is not enough to count as
    // a guided device.
    EXPECT_EQ(AsGuidedDeviceObject(&plain), nullptr);
}

// A floor, and a wall across z at the distance (none at 0).
Tools::StaticGeometryWriter Room(float wall)
{
    // The wall lies at negative z because that is the way the player throws. A second face 0.05
    // behind the first, with the flag reversed, closes it into a thin slab.
    Tools::StaticGeometryWriter w = PlayerTest::Floor();
    if (wall > 0.0f) {
        MovementTest::AddWallZ(w, -wall, false, 5.0f, 5.0f);
        MovementTest::AddWallZ(w, -wall - 0.05f, true, 5.0f, 5.0f);
    }
    return w;
}

// Joins the lines with nothing between them, so a message can be found even when it was logged in
// pieces.
std::string Joined(const WorldTest::LogLines& log)
{
    std::string all;
    for (const std::string& line : log.Lines())
        all += line;
    return all;
}

// A plain struct instead of a gtest fixture, so that a test can build a fresh world for each case
// of a loop and choose the wall's distance. It leaves the weapon idle, with one device to throw
// and the player standing on the ground.
struct Thrower {
    explicit Thrower(float wall = 0.0f) : world(Room(wall))
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        // A single device, so a throw shows as an ammo count of 0 and a refusal as 1.
        WeaponTest::AddEntry(*inventory, kWeaponGuidedDevice, 1);
        WeaponTest::AddEntry(*inventory, kWeaponShotgun, 5);
        inventory->m_current = 0;
        gun = new GuidedDevice("Weapon", "GuidedDevice", nullptr);
        gun->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, gun, nullptr);
        inventory->SetWeaponActor(gun);
        gun->OnAnimationEnd(); // "Enter" to "DefaultIdle"
        // Set by hand, because the throw is refused for a player who is neither on the ground nor
        // crouched.
        player->m_movementFlags |= Player::kOnGround;
    }
    // The device where the shot came to rest, made with the thrower's record
    // (the player's own unless given).
    Device* Land(const Vec3& at, Actor* record = nullptr)
    {
        // Everything is filled in before the device is initialised, as its set-up already binds it
        // to the thrower and may end it. The effects get names of their own so that the tests can
        // count them apart.
        auto* device = new Device("device", "GuidedDeviceObject", "");
        device->SetPosition(at);
        // The record need not be the player: a weapon may pass on the player's own record instead,
        // and the device has to find the player from it.
        device->Actor::SetOwner(record ? record : player);
        device->m_gasMedium = "GasMed";
        device->m_gasSmall = "GasSmall";
        device->m_gasLarge = "GasLarge";
        device->m_gasStreamName = "Puff";
        device->m_bombName = "Bomb";
        // The screen static begins beyond 5 from the thrower and control ends beyond 10, unless a
        // test sets other distances.
        device->m_minStaticDist = 5.0f;
        device->m_cutoff = 10.0f;
        Level::AddAndInitialiseActor(world.level, device, nullptr);
        return device;
    }

    WeaponTest::EffectScope scope;
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    GuidedDevice* gun = nullptr;
};

TEST(GuidedDevice, TheThrowNeedsRoomAndIsShortenedNearAWall)
{
    struct Case {
        float wall;
        float speed;
        bool thrown;
        const char* logged;
    };
    // The sweep stops 0.01 short of the wall, so the cases have no limit, 4.6, 3.0 and 1.99 units
    // of room. At 4.6 the wall is met and logged but the speed stays at the full 6; 3.0 cuts it to
    // 1.5; 1.99 is too little, and the speed reads -1.
    for (const Case& c : {Case {0.0f, 6.0f, true, "Throwing GuidedDevice \n\tPosition "},
             Case {4.61f, 6.0f, true, "\tCollision at point "},
             Case {3.01f, 1.5f, true, "Can throw, but limited distance is 1.500000\n"},
             Case {2.0f, -1.0f, false, "Can't throw\n"}}) {
        Thrower t(c.wall);
        // Created after the Thrower, so that lines logged during its set-up do not mix with those
        // of the throw.
        WorldTest::LogLines log;
        t.gun->Fire();
        EXPECT_FLOAT_EQ(t.gun->m_throwSpeed, c.speed) << c.wall;
        EXPECT_NE(Joined(log).find(c.logged), std::string::npos) << Joined(log);
        // The device is spent at the press, in contrast to the cube, which is spent on the
        // release. A refused throw must leave the ammo, the state and the flag as they were.
        EXPECT_EQ(t.inventory->GetAmmo(kWeaponGuidedDevice, 0), c.thrown ? 0 : 1) << c.wall;
        EXPECT_STREQ(t.gun->GetModeName(), c.thrown ? "Fire" : "DefaultIdle");
        EXPECT_EQ(t.inventory->m_guidedDeviceOut, c.thrown ? 1 : 0);
        // A throw takes control away from the player until a device takes over or the throw is
        // given up.
        if (c.thrown) {
            EXPECT_EQ(t.player->GetCurrentStateId(), Player::kIdleNoControl);
        }
    }
}

TEST(GuidedDevice, OffTheGroundNothingIsThrown)
{
    Thrower t;
    // Either flag might let the throw through, so both are cleared.
    t.player->m_movementFlags &= ~(Player::kOnGround | Player::kCrouched);
    t.gun->Fire();
    EXPECT_EQ(t.inventory->GetAmmo(kWeaponGuidedDevice, 0), 1);
}

TEST(GuidedDevice, TheShotTakesTheThrowSpeedAndIsWatchedUntilItIsLost)
{
    Thrower t(3.01f); // the sweep stops 0.01 before the wall: 3 units of room
    t.gun->Fire();
    // The scope's list owns the particle, so the pointer stays valid when the list grows and when
    // the weapon later releases the shot.
    Particle* shot = t.scope.effects.made.emplace_back(std::make_unique<Particle>()).get();
    shot->m_velocity = Vec3 {0.0f, 3.0f, -4.0f};
    // The whole velocity is scaled, not just z: (0, 3, -4) has length 5, so its direction is (0,
    // 0.6, -0.8), and the throw speed of 1.5 makes it (0, 0.9, -1.2).
    t.gun->OnParticleSpawned(shot, "DEVICE");
    EXPECT_NEAR(shot->m_velocity.y, 0.9f, 1e-5f) << "(0, 0.6, -0.8) x 1.5";
    EXPECT_NEAR(shot->m_velocity.z, -1.2f, 1e-5f);
    EXPECT_EQ(t.gun->GetThrown(), shot);
    t.gun->OnAnimationEnd();
    // The weapon is back in its idle state, yet it is not ready while the device is out.
    EXPECT_EQ(t.gun->IsReady(), 0);
    EXPECT_STREQ(t.gun->GetModeName(), "DefaultIdle");
    // Near and flying: watched. The thrower dying gives the throw up.
    t.gun->Update(0.1f);
    EXPECT_EQ(t.gun->GetThrown(), shot);
    // Death is noticed at the weapon's next Update, which releases the shot, clears the flag and
    // makes the weapon ready again.
    t.player->SetHealth(0.0f, false, false);
    t.gun->Update(0.1f);
    EXPECT_EQ(t.gun->GetThrown(), nullptr);
    EXPECT_EQ(t.scope.effects.releases, 1);
    EXPECT_EQ(t.inventory->m_guidedDeviceOut, 0);
    EXPECT_EQ(t.gun->IsReady(), 1);
}

TEST(GuidedDevice, AdjustAimIsTheDevicesOwnShotCorrection)
{
    Thrower t(3.01f); // 3 units of room: throw speed 1.5
    t.gun->Fire();
    Particle* other = t.scope.effects.made.emplace_back(std::make_unique<Particle>()).get();
    other->m_velocity = Vec3 {0.0f, 3.0f, -4.0f};
    // The name decides whether a particle is the thrown device. Any other effect of the weapon
    // keeps its velocity and is not taken up for watching.
    t.gun->AdjustAim(other, "Spark");
    EXPECT_EQ(other->m_velocity.z, -4.0f) << "another effect: untouched";
    EXPECT_EQ(t.gun->GetThrown(), nullptr);
    Particle* shot = t.scope.effects.made.emplace_back(std::make_unique<Particle>()).get();
    shot->m_velocity = Vec3 {0.0f, 3.0f, -4.0f};
    // Reaches the same correction as OnParticleSpawned does in the test above, with the name in
    // lower case.
    t.gun->AdjustAim(shot, "device");
    EXPECT_NEAR(shot->m_velocity.z, -1.2f, 1e-5f) << "(0, 0.6, -0.8) x 1.5";
    EXPECT_EQ(t.gun->GetThrown(), shot);
}

TEST(GuidedDevice, AShotThatDiedIsNeitherReadNorFinished)
{
    Thrower t;
    t.gun->Fire();
    Particle* shot = t.scope.effects.made.emplace_back(std::make_unique<Particle>()).get();
    t.gun->OnParticleSpawned(shot, "Device");
    // The shot is gone before the thrower dies, so the weapon's handle reads null. Giving the
    // throw up must then release nothing, since the old slot may hold another effect.
    ParticleRef::ForgetParticle(shot);
    t.player->SetHealth(0.0f, false, false);
    t.gun->Update(0.1f);
    EXPECT_EQ(t.scope.effects.releases, 0);
}

// A shot that ends with no device taking its thrower over (none made, or
// one that found no thrower) gives the throw up: the thrower is not left
// frozen. With a device bound, the shot's end changes nothing.
TEST(GuidedDevice, AShotEndedWithoutADeviceFreesTheThrower)
{
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        Thrower t;
        t.gun->Fire();
        ASSERT_EQ(t.inventory->m_guidedDeviceOut, 1);
        Particle* shot = t.scope.effects.made.emplace_back(std::make_unique<Particle>()).get();
        t.gun->OnParticleSpawned(shot, "Device");
        t.gun->OnAnimationEnd();
        // One update with the shot still alive, so that its later loss is seen as a change from
        // flying to gone.
        t.gun->Update(0.1f);
        // A plain Actor is enough, because what matters here is whether the player has a device
        // bound, not its type.
        Actor device("device", "Actor", nullptr);
        if (bound)
            t.player->SetGuidedDevice(&device);
        ParticleRef::ForgetParticle(shot);
        t.gun->Update(0.1f);
        // With a device bound, the shot's end is the normal landing: the flag stays up and the
        // weapon stays not ready until control ends. With none bound, both are reset and the
        // player returns to idle.
        EXPECT_EQ(t.inventory->m_guidedDeviceOut, bound ? 1 : 0);
        EXPECT_EQ(t.gun->IsReady(), bound ? 0 : 1);
        if (!bound) {
            EXPECT_EQ(t.player->GetCurrentStateIdOrZero(), Player::kIdle);
        }
        // Unbinds the local actor before it goes out of scope, so the player is not left holding
        // it.
        t.player->SetGuidedDevice(nullptr);
    }
}

// ---- The device ----

TEST(GuidedDeviceObject, ItBindsToItsThrowerAndTakesOverAtTheEndOfItsTransform)
{
    Thrower t;
    t.gun->Fire();
    // The binding is complete once the set-up returns, but the player does not steer yet: that
    // starts when "Transform" ends. Until then the device already has its first mode and a full
    // 100 of gas.
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    ASSERT_TRUE(device->IsAlive());
    EXPECT_EQ(device->GetOwner(), t.player);
    EXPECT_EQ(device->GetBody(), t.player);
    EXPECT_EQ(t.player->m_guidedDevice.Get(), device);
    EXPECT_STREQ(device->GetModeName(), "Transform");
    EXPECT_EQ(device->m_mode, kGuidedLure);
    EXPECT_FLOAT_EQ(device->m_gas, 100.0f);
    device->OnAnimationEnd();
    EXPECT_STREQ(device->GetModeName(), "Idle");
    EXPECT_EQ(t.player->GetCurrentStateId(), Player::kUsingGuidedDevice);
    if (Hud* hud = t.player->GetHud()) {
        // The HUD may hold sprites of its own, so the check is for at least the device's number.
        EXPECT_GE(hud->GetSpriteCount(), Device::kSpriteCount);
    }
}

TEST(GuidedDeviceObject, ItBindsByTheRecordTheWeaponPassesOnWithOrWithoutTheThrowersOwnRecord)
{
    for (const bool ownRecord : {false, true}) {
        Thrower t;
        // An actor that is not a player: if the device took its record for the thrower as it
        // stands, GetOwner would return this one.
        auto* record = new GameActor("record", "GameActor", nullptr);
        Level::AddAndInitialiseActor(t.world.level, record, nullptr);
        if (ownRecord) {
            t.player->Actor::SetOwner(record);
            // The weapon picks up its record when it is initialised, which happened in the
            // Thrower's constructor, so it is initialised again after the player's record changed.
            t.gun->Initialise();
        }
        Actor* passed = t.gun->extras ? t.gun->extras->owner : nullptr;
        // What the weapon passes on is the player's record when there is one, and the player
        // himself when there is not. The device must arrive at the same player from either.
        EXPECT_EQ(passed, ownRecord ? record : static_cast<Actor*>(t.player)) << ownRecord;
        t.gun->Fire();
        Device* device = t.Land({0.0f, 0.5f, -4.0f}, passed);
        ASSERT_TRUE(device->IsAlive()) << ownRecord;
        EXPECT_EQ(device->GetOwner(), t.player) << ownRecord;
        EXPECT_EQ(device->GetBody(), t.player) << ownRecord;
    }
}

TEST(GuidedDeviceObject, WithoutAThrowerItEndsInItsSetUp)
{
    Thrower t;
    // Built without Land, which would fall back to the player as the record.
    auto* orphan = new Device("device", "GuidedDeviceObject", "");
    Level::AddAndInitialiseActor(t.world.level, orphan, nullptr);
    EXPECT_FALSE(orphan->IsAlive()) << "no thrower, no owner: EndControl and Destroy skip the owner's steps";
    EXPECT_EQ(orphan->GetOwner(), nullptr);
}

TEST(GuidedDeviceObject, ModesCycleWithTheirAnnouncementsButNotWhileGassing)
{
    Thrower t;
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    // The device starts in mode 0 and the modes wrap from 3 back to 0. Six steps run through the
    // wrap and stop at 2, the gas mode, which the next check needs.
    for (int32_t expected : {1, 2, 3, 0, 1, 2}) {
        device->CycleMode();
        EXPECT_EQ(device->m_mode, expected);
    }
    // In the gas mode this call starts the stream; in the lure mode the same call is the release
    // of the lure, as the next test shows.
    device->ToggleGas();
    EXPECT_EQ(device->m_gasOn, 1);
    device->CycleMode();
    EXPECT_EQ(device->m_mode, kGuidedGas) << "the gas runs";
}

TEST(GuidedDeviceObject, ALurePressAndReleaseSendThirtyThenOneHundred)
{
    Thrower t;
    auto* listener = new AITest::NoiseListener;
    // The listener joins the level before the press, so it hears both noises, and in order.
    Level::AddAndInitialiseActor(t.world.level, listener, nullptr);
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    // The lure works in two halves: the press sends 30 and the release, through ToggleGas, sends
    // 100. The gas itself is not involved.
    device->TriggerUnlessGas();
    device->ToggleGas();
    EXPECT_EQ(listener->heard, (std::vector<int32_t> {30, 100}));
    EXPECT_TRUE(device->IsAlive()) << "the lure keeps control";
}

TEST(GuidedDeviceObject, TheGasCloudFollowsTheGasLeft)
{
    struct Case {
        float gas;
        const char* cloud;
    };
    // The limit of 50 belongs to the small cloud, while 60 gives the medium one. With 0 left there
    // is no cloud, though the end timer and the return of control are the same as with one.
    for (const Case& c : {Case {60.0f, "GasMed"}, Case {50.0f, "GasSmall"}, Case {0.0f, nullptr}}) {
        Thrower t;
        t.gun->Fire();
        // Placed 8 away, outside the 5 within which the cloud would hurt the thrower.
        Device* device = t.Land({0.0f, 0.5f, -8.0f});
        device->OnAnimationEnd();
        device->m_mode = kGuidedGas;
        device->m_gas = c.gas;
        // In the gas mode a press must not set the cloud off; Trigger does that, called directly
        // below.
        device->TriggerUnlessGas();
        EXPECT_EQ(device->m_gasOn, 0) << "a press does not trigger the gas";
        device->Trigger();
        EXPECT_EQ(t.scope.effects.Count("GasMed"), c.cloud && std::string(c.cloud) == "GasMed" ? 1 : 0) << c.gas;
        EXPECT_EQ(t.scope.effects.Count("GasSmall"), c.cloud && std::string(c.cloud) == "GasSmall" ? 1 : 0);
        EXPECT_EQ(t.scope.effects.Count("GasLarge"), 0);
        EXPECT_FLOAT_EQ(device->m_endTimer, 4.0f);
        EXPECT_EQ(t.player->GetCurrentStateId(), Player::kRun) << "control is back";
        EXPECT_EQ(t.inventory->m_guidedDeviceOut, 0);
    }
}

// The cloud hurts its thrower when the device lies within 5 of him, and
// only when there is a cloud (gas left).
TEST(GuidedDeviceObject, TheCloudHurtsItsThrowerWithinFive)
{
    const struct {
        float distance;
        float gas;
        bool hurt;
    } cases[] = {{4.9f, 60.0f, true}, {4.9f, 10.0f, true}, {5.1f, 60.0f, false}, {4.9f, 0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.gas);
        Thrower t;
        t.gun->Fire();
        Device* device = t.Land({0.0f, 0.0f, -c.distance});
        device->OnAnimationEnd();
        device->m_mode = kGuidedGas;
        device->m_gas = c.gas;
        // Taken just before the trigger, so that only the cloud's effect is compared.
        const float before = t.player->GetHealth();
        device->Trigger();
        if (c.hurt)
            EXPECT_LT(t.player->GetHealth(), before);
        else
            EXPECT_EQ(t.player->GetHealth(), before);
    }
}

TEST(GuidedDeviceObject, TheGasStreamSpendsOneAPuffAndTheLastPuffTriggersTheCloud)
{
    Thrower t;
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -3.0f});
    device->OnAnimationEnd();
    device->m_mode = kGuidedGas;
    device->ToggleGas();
    // Two puffs' worth, so the stream runs dry within the test.
    device->m_gas = 2.0f;
    // The first puff falls due at 0.125 s, inside this frame, and takes the gas from 2 to 1.
    device->Update(0.2f);  // the first puff after 0.125 s
    EXPECT_EQ(t.scope.effects.Count("Puff"), 1);
    EXPECT_FLOAT_EQ(device->m_gas, 1.0f);
    // The time past the due moment is not carried over: 0.075 + 0.2 would exceed 0.25 and give a
    // puff here. Counting starts afresh, so 0.2 is too early and the next 0.1 brings it to 0.3.
    device->Update(0.2f);
    EXPECT_EQ(t.scope.effects.Count("Puff"), 1) << "the next after 0.25 s";
    device->Update(0.1f);
    EXPECT_EQ(t.scope.effects.Count("Puff"), 2);
    EXPECT_FLOAT_EQ(device->m_gas, 0.0f);
    // With the gas at 0 there is no third puff, although more than 0.25 s has passed.
    device->Update(0.3f);
    EXPECT_EQ(t.scope.effects.Count("Puff"), 2);
    EXPECT_EQ(t.scope.effects.Count("GasSmall") + t.scope.effects.Count("GasMed"), 0) << "no gas left: no cloud";
    EXPECT_FLOAT_EQ(device->m_endTimer, 4.0f) << "but the gas was triggered";
}

TEST(GuidedDeviceObject, StaticShowsBeyondItsStartAndControlEndsBeyondTheCutoff)
{
    struct Case {
        float distance;
        float minStatic, cutoff;
        bool shown;
        bool kept;
    };
    // Both limits are exclusive: exactly 5 shows no static and exactly 10 keeps control, while
    // 10.5 ends it. In the last case the two limits coincide, and 6 is past both.
    for (const Case& c : {Case {5.0f, 5.0f, 10.0f, false, true}, Case {10.0f, 5.0f, 10.0f, true, true},
             Case {10.5f, 5.0f, 10.0f, true, false}, Case {6.0f, 5.0f, 5.0f, true, false}}) {
        Thrower t;
        t.gun->Fire();
        // Landed at the player's own height, so the distance between the two is the z offset
        // alone.
        Device* device = t.Land({0.0f, t.player->position.y, -c.distance});
        device->OnAnimationEnd();
        device->m_minStaticDist = c.minStatic;
        device->m_cutoff = c.cutoff;
        device->m_started = 1;
        const Vec3 where = device->position;
        // A frame of zero length runs the distance check without letting time move the device away
        // from the tested distance.
        device->Update(0.0f);
        device->SetPosition(where);
        // Past the cutoff the device has ended, so its sprites are looked at only when control was
        // kept.
        if (c.kept) {
            ASSERT_NE(device->GetSprite(Device::kStatic), nullptr);
            EXPECT_EQ(device->GetSprite(Device::kStatic)->visible, c.shown ? 1 : 0) << c.distance;
        }
        EXPECT_EQ(device->IsAlive(), c.kept) << c.distance << " " << c.cutoff;
    }
}

// The dummy figure's type, where the device looks for it.
void WriteDummy(TestSupport::TempDir& dir)
{
    // The device looks this type up during its own set-up, so the file has to be written before
    // the device is added to the level.
    Tools::ActorTypeDescription dummy;
    dummy.name = Device::kDummyFile;
    dummy.code = "Actor";
    dir.Write("Data/Actors/Weapons/Object/DummyQuelor/DummyQuelor.atr", Tools::ActorTypeText({dummy}));
}

// A thrower in a match gets only the dirt, lines and static on screen, no
// dummy figure, and keeps control however far the device goes; alone, the
// same device brings the dummy and the cutoff ends it.
TEST(GuidedDeviceObject, AMultiplayerThrowerGetsNoPanelNoDummyAndNoCutoff)
{
    struct Case {
        bool match;
        int32_t sprites;
    };
    for (const Case& c : {Case {false, Device::kSpriteCount}, Case {true, 4}}) {
        SCOPED_TRACE(c.match ? "match" : "single player");
        // Only one of the two worlds is built in each pass. The pointers below lead into it, and
        // it is torn down when the pass ends.
        std::optional<Thrower> alone;
        std::optional<DMPlayerTest::Arena> arena;
        Player* thrower = nullptr;
        Level* level = nullptr;
        if (c.match) {
            arena.emplace();
            DMPlayer* ash = arena->Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
            ASSERT_NE(ash, nullptr);
            arena->Run();
            ASSERT_NE(AsGuidedDevice(arena->Hold(ash, kWeaponGuidedDevice, "GuidedDevice")), nullptr);
            thrower = ash;
            WriteDummy(arena->match.dir);
            level = arena->match.level;
        } else {
            alone.emplace();
            WriteDummy(alone->world.dir);
            thrower = alone->player;
            level = alone->world.level;
        }
        Hud* hud = thrower->GetHud();
        ASSERT_NE(hud, nullptr);
        auto* device = new Device("device", "GuidedDeviceObject", "");
        // Twice the cutoff of 10, so the distance would end control anywhere the cutoff applies.
        device->SetPosition(Vec3 {0.0f, 0.5f, -20.0f});
        device->Actor::SetOwner(thrower);
        device->m_minStaticDist = 5.0f;
        device->m_cutoff = 10.0f;
        Level::AddAndInitialiseActor(level, device, nullptr);
        ASSERT_TRUE(device->IsAlive());
        EXPECT_EQ(level->directory.FindByName("DummyQuelor") != nullptr, !c.match);
        // Counted after the set-up and before the take-over, so the difference is just what the
        // take-over puts on screen.
        const int32_t before = hud->GetSpriteCount();
        device->OnAnimationEnd(); // the take-over
        EXPECT_EQ(hud->GetSpriteCount(), before + c.sprites);
        device->m_started = 1;
        const Vec3 where = device->position;
        device->Update(0.0f);
        device->SetPosition(where);
        EXPECT_EQ(device->IsAlive(), c.match) << "20 away, the cutoff at 10";
        if (c.match)
            device->Destroy();
    }
}

// The device's sounds heard through a started sound system.
class GuidedDeviceSounds : public SoundTest::SoundFixture {
protected:
    // The sound system is stopped before the base fixture cleans up, the reverse of the order in
    // which they were set up.
    void TearDown() override
    {
        system.Shutdown();
        SoundFixture::TearDown();
    }
    // The sound ids the device has played since the last call.
    std::vector<int32_t> Played(Device* device)
    {
        // Reads the device's sound list and empties it, so a second call reports only what was
        // played in between. A device without a list gives an empty result.
        std::vector<int32_t> ids;
        if (device->sounds) {
            for (size_t i = 0; i < device->sounds->Count(); ++i)
                ids.push_back(device->sounds->EntryAt(i).reference.soundId);
            device->sounds->Clear();
        }
        return ids;
    }

    Thrower t;
    SoundSystem system;
};

// A lure press and release play "LureSound" once, on the release; gas
// triggered with none left spawns no cloud but still plays "EndGasSound".
TEST_F(GuidedDeviceSounds, TheLureSoundsOnceAndAnEmptyGasStillEndsWithItsSound)
{
    // Both sounds are added before the system starts, because Start opens the bank they belong to.
    const int32_t lure = AddStatic(100);
    const int32_t endGas = AddStatic(100);
    Mount(t.world.game->GetFileSystem());
    ASSERT_EQ(system.Start(bankPath.c_str()), 0);
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    device->OnAnimationEnd();
    device->m_lureSound.soundId = int16_t(lure);
    device->m_endGasSound.soundId = int16_t(endGas);
    // Throws away whatever the landing and the take-over played, so the following checks see the
    // lure's sounds alone.
    Played(device);
    device->TriggerUnlessGas();
    EXPECT_EQ(Played(device), std::vector<int32_t> {}) << "the press";
    device->ToggleGas();
    EXPECT_EQ(Played(device), std::vector<int32_t> {lure}) << "the release";

    device->m_mode = kGuidedGas;
    // The empty gas is the case of interest: the sound must not depend on a cloud being spawned.
    device->m_gas = 0.0f;
    device->Trigger();
    EXPECT_EQ(Played(device), std::vector<int32_t> {endGas});
    EXPECT_EQ(t.scope.effects.Count("GasSmall") + t.scope.effects.Count("GasMed"), 0);
}

TEST(GuidedDeviceObject, KilledItGoesOffAsABomb)
{
    Thrower t;
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    device->OnAnimationEnd();
    // The device is still in the lure mode when it dies. Its death switches it to the bomb mode
    // before it goes off, and the end timer then starts at 4 s as it does for the gas.
    device->OnDied();
    EXPECT_EQ(device->m_mode, kGuidedBomb);
    EXPECT_EQ(t.scope.effects.Count("Bomb"), 1);
    EXPECT_FLOAT_EQ(device->m_endTimer, 4.0f);
}

TEST(GuidedDeviceObject, AnOwnerWithoutAViewCameraGivesScaleOne)
{
    Thrower t;
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    // Read without ending "Transform", so the scales must be usable as soon as the set-up is done,
    // before the player takes control.
    EXPECT_GT(device->m_scaleX, 0.0f);
    EXPECT_GT(device->m_scaleY, 0.0f);
}

TEST(GuidedDeviceObject, ItsThrowerAndBodyAreWeakReferences)
{
    Thrower t;
    t.gun->Fire();
    Device* device = t.Land({0.0f, 0.5f, -4.0f});
    device->OnAnimationEnd();
    ASSERT_EQ(device->GetBody(), t.player);
    // Destroying the player and processing the delete list really frees him; from here on a plain
    // pointer kept by the device would dangle.
    t.player->Destroy();
    t.world.level->ProcessDeleteList();
    EXPECT_EQ(device->GetOwner(), nullptr);
    EXPECT_EQ(device->GetBody(), nullptr);
    // These four calls take the device through its steps that would normally reach the thrower:
    // the frame, the change of mode, the end of control and its own destruction. Each must cope
    // with a null owner.
    device->Update(0.1f);
    device->CycleMode();
    device->EndControl();
    device->Destroy();
    EXPECT_FALSE(device->IsAlive()) << "without its thrower every owner step is skipped";
}

TEST(GuidedDeviceObject, AHazardThatHurtsPlayersAbortsIt)
{
    // Two values of the hazard's property: with 0x8 the device is ended, while 0x20 leaves it
    // alone.
    for (int32_t hurts : {0x20, 0x8}) {
        Thrower t;
        t.gun->Fire();
        Device* device = t.Land({0.0f, 0.5f, -4.0f});
        device->OnAnimationEnd();
        auto* hazard = new Actor("lava", "Volume", "");
        hazard->category = Actor::kCategoryVolume;
        hazard->SetPosition(Vec3 {0.0f, 0.5f, -4.0f});
        Level::AddAndInitialiseActor(t.world.level, hazard, nullptr);
        hazard->collisionShapes = new CollisionShapeList();
        hazard->collisionShapes->AddBox(Vec3 {2.0f, 2.0f, 2.0f});
        // The box was added after the actor joined the level, so its bounds have to be worked out
        // again before anything can be found inside it.
        hazard->UpdateBoundingRadius();
        hazard->TurnOn();
        // The kind of harm is given through the property reader, the way a level's data would set
        // it.
        WorldTest::EntryReader entry(WorldTest::Form::Text, Tools::PropertyNode::Int("ad_ty", hurts));
        hazard->ReadProperty(entry.Reader());
        // The hazard surrounds the device from the start, but it takes effect in the device's own
        // Update.
        device->Update(0.1f);
        EXPECT_EQ(device->IsAlive(), hurts != 0x8) << hurts;
    }
}

} // namespace
