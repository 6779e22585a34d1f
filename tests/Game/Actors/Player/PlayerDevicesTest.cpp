// The player on devices: aiming a turret within its limits, being carried
// by it and leaving it, steering, walking and hopping the guided device, the
// blur effects of its state, and the remote-controlled device's state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "App/Input/PadState.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "PlayerTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// Runs a real player in a small stepped world and checks what turrets and steerable devices do to
// it and it to them. The fixture registers the effects first, then adds the player and steps once.
// Each test links a device or another actor to the player, puts the player in the matching state,
// feeds pad input where needed and reads both sides back. The link has to be set before the state
// is entered, because the states look their device up through it.
constexpr float kDt = 1.0f / 60.0f;
// Radians in one degree: multiplying turns a limit in degrees into radians, dividing turns an
// angle in radians into degrees.
constexpr float kDegrees = 0.017453292f;

// A full-screen effect that keeps its switches.
class NotedEffect : public FullscreenEffect {
public:
    explicit NotedEffect(const char* name) : FullscreenEffect(name) {}
    void SetState(int32_t state) override
    {
        // Notes every call, not every change, so switching off an effect that was never on still
        // leaves a 0 in the list.
        switches.push_back(state);
        FullscreenEffect::SetState(state);
    }
    std::vector<int32_t> switches;
};

class PlayerDevices : public ::testing::Test {
protected:
    PlayerDevices()
    {
        world.SetHistory({{"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        // The registry is global and may already exist; only one created here is destroyed again
        // by the fixture.
        if (!GetManagerRegistry()) {
            CreateManagerRegistry();
            ownRegistry = true;
        }
        for (auto*& effect : effects) {
            // The pointer difference gives 0, 1 and 2, so the order of these names decides which
            // slot of effects each one fills. The blur test indexes that array with the player's
            // slot constants, so the two orders must agree.
            const char* names[] = {
                "RadialBlurFullscreenEffect", "PrismEdgedBlurFullscreenEffect", "WaterWarpFullscreenEffect"};
            effect = new NotedEffect(names[&effect - effects]);
            GetManagerRegistry()->AddEffect(effect);
        }
        player = world.AddPlayer({0, 0.2f, 0}, [](PlayerProperties& p) { p.turnSpeed = 180.0f; });
        world.Step();
    }
    ~PlayerDevices() override
    {
        // The fixture owns the effects. The world is a member, so it and its player are destroyed
        // only after this body, when the effects are already gone.
        for (NotedEffect* effect : effects)
            delete effect;
        if (ownRegistry)
            DestroyManagerRegistry();
    }

    TurretObject* AddTurret(const Vec3& at, float yaw)
    {
        auto* turret = new TurretObject("turret", "TurretObject", nullptr);
        Level::AddAndInitialiseActor(world.level, turret, nullptr);
        turret->SetTurretType(TurretObject::kPlayerTurret);
        turret->SetPosition(at);
        turret->SetRotationEuler(Vec3 {0.0f, yaw, 0.0f});
        // The x limit and speed govern the pitch, the y ones the yaw. Both limits apply to either
        // side of zero, in radians and radians per second.
        turret->maxXRotation = 0.5f;
        turret->maxYRotation = 1.0f;
        turret->xRotationSpeed = 1.0f;
        turret->yRotationSpeed = 1.0f;
        return turret;
    }

    GuidedDeviceObject* AddDevice()
    {
        // Not started: a device's start binds it to its thrower's weapon.
        auto* device = new GuidedDeviceObject("device", "GuidedDeviceObject", nullptr);
        world.level->AddActor(device, nullptr);
        device->SetPosition(Vec3 {4.0f, 0.2f, 0.0f});
        device->SetHealth(100.0f, false, false);
        device->m_turnSpeed = 0.5f;
        device->m_walkSpeed = 4.0f;
        device->m_jumpSpeed = 6.0f;
        // The pitch limits are in degrees, while m_steerPitch is in radians: 30 here lets the
        // steering reach about 0.524.
        device->m_pitchUp = 30.0f;
        device->m_pitchDown = 20.0f;
        device->SetModeByName0("Idle");
        // The link comes before the state, since the state ends by itself when it has no device.
        // Callers get the player already in control.
        player->SetGuidedDevice(device);
        player->SetMode0(Player::kUsingGuidedDevice);
        return device;
    }

    // Runs n frames of a sixtieth of a second, so 60 steps make one second.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }

    PlayerWorld world;
    NotedEffect* effects[3] = {};
    bool ownRegistry = false;
    Player* player = nullptr;
};

std::string StateOf(Actor* actor)
{
    // A mode without a name gives an empty string, as a std::string must not be built from null.
    const char* name = actor->GetModeName();
    return name ? name : "";
}

TEST_F(PlayerDevices, TurretAimStopsAtItsLimitsAndOnlyThePitchFollowsInvertLook)
{
    TurretObject* turret = AddTurret({0, 0, -3}, 0.0f);
    player->m_turret.Set(turret);
    player->SetMode0(Player::kUsingTurret);
    // The yaw and pitch columns hold the limit at which the aim must stop; their sign also gives
    // the direction expected on the way there.
    const struct {
        float lookX, lookY;
        int32_t invert;
        float yaw, pitch;
    } cases[] = {
        {1.0f, 0.0f, 0, -1.0f, 0.0f},
        {-1.0f, 0.0f, 0, 1.0f, 0.0f},
        {1.0f, 0.0f, 1, -1.0f, 0.0f}, // the yaw is never inverted
        {0.0f, 1.0f, 0, 0.0f, -0.5f},
        {0.0f, -1.0f, 0, 0.0f, 0.5f},
        {0.0f, 1.0f, 1, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        // The cases share one turret. Without this reset the second would start at a yaw of -1 and
        // stand at -0.75 after a quarter second, not at 0.25.
        turret->yaw = turret->pitch = 0.0f;
        player->m_settings.invertLook = c.invert;
        world.Pad(0, c.lookX, c.lookY);
        // A quarter second at 1 a second reaches neither limit; a second
        // and a half holds at both.
        Steps(15);
        // 15 steps at 1 radian a second give 0.25, with the sign of the expected limit; an axis
        // that is not pushed stays at 0. The tolerance is a little over one step's 0.0167.
        EXPECT_NEAR(turret->yaw, std::copysign(c.yaw != 0.0f ? 0.25f : 0.0f, c.yaw), 0.02f);
        EXPECT_NEAR(turret->pitch, std::copysign(c.pitch != 0.0f ? 0.25f : 0.0f, c.pitch), 0.02f);
        // 90 steps in all would turn 1.5 radians, past both 1.0 and 0.5, so the aim must equal its
        // limit exactly.
        Steps(75);
        EXPECT_EQ(turret->yaw, c.yaw) << c.lookX << " " << c.lookY << " " << c.invert;
        EXPECT_EQ(turret->pitch, c.pitch) << c.lookX << " " << c.lookY << " " << c.invert;
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kUsingTurret);
    }
    world.Pad(0);
}

TEST_F(PlayerDevices, TheTurretCarriesThePlayerAndItsViewUntilThePlayerJumpsOff)
{
    TurretObject* turret = AddTurret({5, 0, 3}, 1.0f);
    turret->yaw = 0.25f;
    turret->pitch = 0.3f;
    // Starts crouched and with a turned view, so that the checks for standing and for a zero aim
    // yaw have something to undo.
    player->SetCrouched(1);
    player->m_viewYawOffset = 10.0f;
    player->m_turret.Set(turret);
    player->SetMode0(Player::kUsingTurret);
    // The flag is set by entering the state, before any step has run, and is cleared again when
    // the player leaves.
    EXPECT_EQ(turret->a_fl & 0x8u, 0x8u);
    EXPECT_EQ(player->GetMovementFlags() & Player::kCrouched, 0u);
    world.Step(kDt);
    EXPECT_EQ(player->GetTurretInUse(), turret);
    EXPECT_TRUE(player->IsHeld());
    const Vec3 at = turret->GetViewPoint();
    EXPECT_NEAR((player->position - at).Length(), 0.0f, 1e-4f);
    Vec3 viewPoint{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(turret->GetViewPoint(&viewPoint), &viewPoint);
    EXPECT_NEAR((player->position - viewPoint).Length(), 0.0f, 1e-4f);
    // The overload with an output pointer hands that pointer back, and null gives null.
    EXPECT_EQ(turret->GetViewPoint(static_cast<Vec3*>(nullptr)), nullptr);
    // Seen along the turret's own yaw plus its aim.
    EXPECT_NEAR(player->GetEulerAngles().y, 1.25f, 1e-4f);
    // The turret's pitch is in radians and the player's aim in degrees: 0.3 is about 17.19. Only
    // the size is checked, not the sign.
    EXPECT_NEAR(std::fabs(player->GetAimAngles().x), 0.3f / kDegrees, 1e-2f);
    EXPECT_EQ(player->GetAimAngles().y, 0.0f);
    EXPECT_EQ(player->GetAimAngles().z, 0.0f);

    world.Pad(kPadJump);
    world.Step(kDt);
    world.Pad(0);
    // One step with jump pressed must do all of it: change the state, clear the turret's flag,
    // drop the link and release the hold.
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kJump);
    EXPECT_EQ(turret->a_fl & 0x8u, 0u);
    EXPECT_EQ(player->GetTurretInUse(), nullptr);
    EXPECT_EQ(player->m_turret.Get(), nullptr);
    EXPECT_FALSE(player->IsHeld());
}

TEST_F(PlayerDevices, HoldingFireOnATurretFiresIt)
{
    TurretObject* turret = AddTurret({0, 0, -3}, 0.0f);
    turret->shotFrequency = 2.0f; // above any draw: it fires whenever it may
    turret->SetMode(DeviceAI::kIdle, false);
    // Off the turret the held fire reaches no turret.
    player->m_turret.Set(turret);
    // The link alone is not enough. The same call is repeated below with only the player's state
    // changed, and then the turret fires at once, without a world step.
    player->OnFireHeld(0.5f, 1.0f);
    EXPECT_EQ(turret->GetCurrentStateId(), DeviceAI::kIdle);
    player->SetMode0(Player::kUsingTurret);
    player->OnFireHeld(0.5f, 1.0f);
    EXPECT_EQ(turret->GetCurrentStateId(), int32_t(TurretObject::kFire));
}

TEST_F(PlayerDevices, ALinkToNoUsableTurretDropsThePlayerIntoAJump)
{
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "turret removed" : "not a turret");
        Actor* linked = nullptr;
        if (removed) {
            TurretObject* turret = AddTurret({0, 0, -3}, 0.0f);
            linked = turret;
            player->m_turret.Set(turret);
            player->SetMode0(Player::kUsingTurret);
            // Destroyed while the player is still using it, so the next step finds the link
            // without a turret.
            turret->Destroy();
        } else {
            linked = new GameActor("crate", nullptr, nullptr);
            Level::AddAndInitialiseActor(world.level, linked, nullptr);
            player->m_turret.Set(linked);
            player->SetMode0(Player::kUsingTurret);
            // The state was entered, but an actor that is no turret does not count as one in use.
            EXPECT_EQ(player->GetTurretInUse(), nullptr);
        }
        player->SetPosition(Vec3 {0, 0.2f, 0});
        // Both look axes are pushed during the step in which there is no turret to aim.
        world.Pad(0, 1.0f, 1.0f);
        world.Step(kDt);
        world.Pad(0);
        EXPECT_EQ(player->m_turret.Get(), nullptr);
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kJump);
        // Rising speed tells a jump from a mere fall.
        EXPECT_GT(player->GetVelocity().y, 0.0f);
        EXPECT_FALSE(player->IsHeld());
        // Two seconds pass before the player is set idle for the next round.
        Steps(120);
        if (!removed)
            linked->Destroy();
        player->SetMode0(Player::kIdle);
        world.Step(kDt);
    }
}

TEST_F(PlayerDevices, TheGuidedDeviceTurnsPitchesAndWalksByThePad)
{
    GuidedDeviceObject* device = AddDevice();
    const struct {
        const char* what;
        uint32_t buttons;
        float lookX, lookY;
        int32_t invert;
        float yawChange, steering;
        const char* state;
    } cases[] = {
        {"turn", 0, 1.0f, 0.0f, 0, -0.5f, 0.0f, "Walk"},
        {"turn back, inverted", 0, -1.0f, 0.0f, 1, 0.5f, 0.0f, "Walk"},
        {"pitch to the down limit", 0, 0.0f, 1.0f, 0, 0.0f, -20.0f * kDegrees, "Idle"},
        {"pitch inverted to the up limit", 0, 0.0f, 1.0f, 1, 0.0f, 30.0f * kDegrees, "Idle"},
        {"walk", kPadMoveForward, 0.0f, 0.0f, 0, 0.0f, 0.0f, "Walk"},
        {"stand", 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, "Idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device->SetModeByName0("Walk");
        device->SetModeByName0("Idle");
        // Pitch stays where it was steered, so the -20 degrees of one case would otherwise carry
        // over into the next. The yaw is not reset but measured as a change from its value at the
        // start of the case.
        device->SetSteering(0.0f);
        device->SetVelocity(Vec3 {0, 0, 0});
        player->m_settings.invertLook = c.invert;
        const float yaw = device->GetEulerAngles().y;
        world.Pad(c.buttons, c.lookX, c.lookY);
        Steps(60);
        // The remainder brings the difference into half a turn either way: going from 0.2 to 5.983
        // reads as -0.5, not 5.783. One second at a turn speed of 0.5 gives that half radian.
        EXPECT_NEAR(std::remainder(device->GetEulerAngles().y - yaw, 6.2831853f), c.yawChange, 0.05f);
        EXPECT_NEAR(device->m_steerPitch, c.steering, 1e-5f);
        // Turning on the spot counts as walking, while pitching alone leaves the device idle.
        EXPECT_EQ(StateOf(device), c.state);
        if (c.buttons == kPadMoveForward) {
            // Along its own forward axis at its walking speed.
            Vec3 local;
            // Measured in the device's own frame, where forward is -z, so the check does not
            // depend on the yaw left by earlier cases.
            device->WorldToLocalDirectionUnscaled(local, device->GetVelocity());
            EXPECT_NEAR(local.z, -4.0f, 0.01f);
        }
        world.Pad(0);
        world.Step(kDt);
        EXPECT_EQ(StateOf(device), "Idle") << "no input sends a walking device back to idle";
    }
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kUsingGuidedDevice);
}

TEST_F(PlayerDevices, AHoppingDeviceIgnoresSteeringUntilItLands)
{
    GuidedDeviceObject* device = AddDevice();
    world.Pad(kPadJump);
    world.Step(kDt);
    EXPECT_EQ(StateOf(device), "Jump");
    // The tolerance leaves room for what gravity takes off the 6.0 within the same step.
    EXPECT_NEAR(device->GetVelocity().y, 6.0f, 0.5f);
    const float yaw = device->GetEulerAngles().y;
    world.Pad(kPadMoveForward, 1.0f, 1.0f);
    world.Step(kDt);
    EXPECT_EQ(device->GetEulerAngles().y, yaw);
    EXPECT_EQ(device->m_steerPitch, 0.0f);
    // Starting from 1 shows that the call really writes zeros while the device is in the air.
    float x = 1.0f;
    float y = 1.0f;
    player->GetLookInput(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // A second press while hopping starts no second hop.
    const float vy = device->GetVelocity().y;
    // Jump was released in the step before, so this is a new press. A second hop would raise the
    // speed to about 6 again.
    world.Pad(kPadJump);
    world.Step(kDt);
    EXPECT_LE(device->GetVelocity().y, vy);
    world.Pad(0);
}

TEST_F(PlayerDevices, TheGuidedDeviceStateSwitchesTheBlursAndEndsWithItsDevice)
{
    NotedEffect* radial = effects[Player::kRadialBlurSlot];
    NotedEffect* prism = effects[Player::kPrismEdgedBlurSlot];
    // Confirms that the fixture's order of names matches the player's slots, on which the checks
    // below rest.
    ASSERT_EQ(Player::GetEffect(Player::kRadialBlurSlot), radial);
    GuidedDeviceObject* device = AddDevice();
    EXPECT_EQ(radial->switches, (std::vector<int32_t> {1}));
    // Leaving switches both off, though only the radial blur was on.
    player->SetMode0(Player::kIdle);
    EXPECT_EQ(radial->switches, (std::vector<int32_t> {1, 0}));
    EXPECT_EQ(prism->switches, (std::vector<int32_t> {0}));
    // Leaving also drops the link, which is why the device has to be linked again before the state
    // is entered a second time.
    EXPECT_EQ(player->m_guidedDevice.Get(), nullptr);
    // With its device gone the state ends by itself.
    player->SetGuidedDevice(device);
    player->SetMode0(Player::kUsingGuidedDevice);
    device->Destroy();
    Steps(2);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    // The list now holds both visits, so only its last entry tells that the blur ended switched
    // off.
    EXPECT_EQ(radial->switches.back(), 0);
}

TEST_F(PlayerDevices, TheRemoteDeviceStateHidesTheWeaponAndForgetsTheDevice)
{
    auto* device = new GameActor("rc", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, device, nullptr);
    player->m_rcDevice.Set(device);
    // Entered by name here and compared by id below, which also ties the name to kUsingRC.
    player->SetModeByName0("UsingRC");
    EXPECT_EQ(player->GetInventory().GetWeaponVisible(), 0);
    EXPECT_FALSE(player->CanJump());
    // With the device still there the state must last; it ends only when the test changes it.
    Steps(3);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kUsingRC);
    EXPECT_EQ(player->m_rcDevice.Get(), device);
    player->SetMode0(Player::kIdle);
    EXPECT_EQ(player->GetInventory().GetWeaponVisible(), 1);
    EXPECT_EQ(player->m_rcDevice.Get(), nullptr);
}

} // namespace
