// The player's view camera and its attractors: the camera the level start
// makes, the choice of attractor, the on-foot eye and lean, the shake, the
// flight roll and views, water, the guided view and the cinema attractor.
#include <gtest/gtest.h>

#include <cmath>

#include "../Player/PlayerTestSupport.h"
#include "Game/Actors/Cameras/CinemaCameraAttractor.h"
#include "Game/Actors/Cameras/FlightChaseCameraAttractor.h"
#include "Game/Actors/Cameras/FlightCockpitCameraAttractor.h"
#include "Game/Actors/Cameras/FlightOrbitCameraAttractor.h"
#include "Game/Actors/Cameras/PlayerCameraAttractor.h"
#include "Game/Actors/Cameras/PlayerFlagCameraAttractor.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Cameras/RCDeviceCameraAttractor.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

using PlayerTest::PlayerWorld;

namespace {

// Each test gets a fresh world with one player standing just above the origin and the view camera
// that came with him. The tests set the player's fields directly, step the world and read the
// attractor, the camera or the player afterwards.
class PlayerCameras : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0.01f, 0});
        camera = player->GetViewCamera();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the camera
        // without checking it again.
        ASSERT_NE(camera, nullptr);
    }
    // Both flags belong to PlayerGame and not to the world, so they would outlast the test and
    // change which view the next one gets.
    void TearDown() override
    {
        PlayerGame::SetCinemaRunning(false);
        PlayerGame::SetFlightGame(false);
    }
    void Steps(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    // The player flies (the game's flight flag) in a camera mode.
    void Fly(int32_t mode)
    {
        // Both settings are needed to get a flight view: the camera mode chooses the attractor
        // only while the flight flag is set.
        PlayerGame::SetFlightGame(true);
        player->m_flightCameraMode = mode;
    }
    // The expected eye height for the player's present position. The ground offset grows with the
    // player's scale; the eye height and the 0.2 taken off it are added as they are. It is worked
    // out anew on each call, so call it after the step whose result is compared.
    float EyeY() const
    {
        return player->position.y + player->groundOffset * player->scale.y + player->GetEyeHeight() - 0.2f;
    }

    PlayerWorld world;
    Player* player = nullptr;
    PlayerViewCamera* camera = nullptr;
};

// Water that records the causes it raises.
class Water : public Actor {
public:
    Water()
        : Actor("water", nullptr, nullptr)
    {
        // The density is what sets this actor apart from the plain "dry" one, which the camera
        // must ignore.
        GetFluidState()->density = 1.0f;
    }
    // Keeps the other actor of the underwater cause, so a test can tell both that the cause was
    // raised and for whom, then passes every cause on to the base.
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        if (id == Player::kCauseGoesUnderwater)
            instigator = other;
        Actor::FireCause(id, other, argument);
    }
    Actor* instigator = nullptr;
};

// The attractor is checked twice on purpose: null before the first step, then made and linked to
// player, camera and level by it. A step placed earlier would break the null check.
TEST_F(PlayerCameras, TheLevelStartMakesTheViewCameraOfThePlayer)
{
    EXPECT_EQ(world.level->GetCamera(0), camera);
    EXPECT_EQ(camera->GetPlayer(), player);
    EXPECT_TRUE(camera->word12 & PlayerViewCamera::kViewCameraMark);
    EXPECT_TRUE(camera->stateFlags & Actor::kStateTrackVolumes);
    EXPECT_EQ(camera->updateOrder, 126);
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    camera->view.GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_FLOAT_EQ(nearPlane, 0.04f);
    EXPECT_FLOAT_EQ(farPlane, 5000.0f);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr) << "made by the first update";
    world.Step();
    auto* onFoot = KindCast<PlayerCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kDefault));
    ASSERT_NE(onFoot, nullptr);
    EXPECT_EQ(onFoot->GetPlayer(), player);
    EXPECT_EQ(onFoot->GetCamera(), camera);
    EXPECT_EQ(onFoot->level, world.level);
    EXPECT_EQ(camera->GetPlayerAttractor(), onFoot);
}

TEST_F(PlayerCameras, TheOnFootEyeRisesAtEightyPercentAFrameAndLooksAlongTheView)
{
    player->m_viewPitch = 10.0f;
    world.Step(); // made at the end of the frame, at height 0
    CameraAttractorBase* onFoot = camera->GetAttractor(PlayerViewCamera::kDefault);
    ASSERT_NE(onFoot, nullptr);
    EXPECT_EQ(onFoot->position.y, 0.0f);
    world.Step();
    // From height 0: 80 % of the way in its first frame, 96 % in the second.
    const float eye = EyeY();
    // Each frame closes 80 % of the gap that is left: after one frame 0.2 of the eye height is
    // missing, after two 0.2 x 0.2 = 0.04, hence the 0.96 below.
    EXPECT_NEAR(onFoot->position.y, eye * 0.8f, 1e-4f);
    world.Step();
    EXPECT_NEAR(onFoot->position.y, eye * 0.96f, 1e-4f);
    // After 22 eased frames the remaining gap is far below the tolerance, so the camera can be
    // compared with the eye height itself.
    Steps(20);
    EXPECT_NEAR(camera->position.x, player->position.x, 1e-4f);
    EXPECT_NEAR(camera->position.y, EyeY(), 1e-4f);
    EXPECT_NEAR(camera->position.z, player->position.z, 1e-4f);
    // The view pitch is held in degrees and the camera's angles in radians: 10 becomes about
    // 0.1745.
    EXPECT_NEAR(camera->GetEulerAngles().x, 10.0f * Player::kDegreesToRadians, 1e-4f);
    EXPECT_EQ(player->GetView(), &camera->view);
}

// The lean settles at 0.0066667 for each unit of sideways speed and is cut off at 0.053 either
// way, which a speed of about 8 reaches. A speed of 3 gives 0.02; 100 would give 0.67 and is held
// at 0.053. At scale 2 the inverse matrix halves 3 to 1.5, so the lean is 0.01.
TEST_F(PlayerCameras, TheLeanFollowsTheStrafeWithinItsLimit)
{
    world.Step();
    struct Case {
        float sideways;
        float scale;
        float expected; // after 200 frames
    };
    // A scaled player's strafe is taken through its inverse world matrix.
    const Case cases[] = {{0.0f, 1.0f, 0.0f},
                          {3.0f, 1.0f, 3.0f * 0.0066667f},
                          {100.0f, 1.0f, 0.053f},
                          {-1e6f, 1.0f, -0.053f},
                          {3.0f, 2.0f, 1.5f * 0.0066667f}};
    // "Ride" has no handlers: the velocity the test sets is the one the camera
    // reads (on foot the player's own movement would ease it).
    player->SetMode(11, false);
    for (const Case& c : cases) {
        player->SetScale(c.scale, c.scale, c.scale);
        float biggest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            // Position and velocity are set again before every step, so neither the huge speeds
            // nor the step itself can carry the player off or alter the input of the next frame.
            player->SetPosition(Vec3{0, 0.01f, 0});
            player->SetVelocity(Vec3{c.sideways, 0, 0}); // the player faces -z: x is its right
            world.Step();
            // The largest lean of all 200 frames is kept, because an overshoot on the way would
            // not show in the final value.
            biggest = std::max(biggest, std::fabs(player->m_cameraLean));
        }
        EXPECT_NEAR(player->m_cameraLean, c.expected, 1e-4f) << c.sideways;
        EXPECT_LE(biggest, 0.053f + 1e-6f) << c.sideways;
    }
    // Within 0.001 of 0 without sideways speed it snaps to 0.
    player->SetScale(1.0f, 1.0f, 1.0f);
    // One step and an exact comparison tell the snap from mere easing, which would leave a small
    // remainder.
    player->m_cameraLean = 0.0009f;
    player->SetVelocity(Vec3{0, 0, 0});
    world.Step();
    EXPECT_EQ(player->m_cameraLean, 0.0f);
}

// Runs through the situations in one world, so each case also has to replace the attractor of the
// case before it. In a flight game the mode decides, even with flag 0x1 set; on foot the flags
// decide, and 0x1 wins over 0x4 when both are set, as in 0x5.
TEST_F(PlayerCameras, TheSituationChoosesTheAttractor)
{
    struct Case {
        bool flying;
        int32_t mode;
        uint32_t flags;
        PlayerViewCamera::AttractorSlot slot;
    };
    const Case cases[] = {
        {false, 0, 0x0, PlayerViewCamera::kDefault},
        {false, 0, 0x1, PlayerViewCamera::kFlag},
        {false, 0, 0x4, PlayerViewCamera::kRC},
        {false, 0, 0x5, PlayerViewCamera::kFlag},
        {false, 8, 0x0, PlayerViewCamera::kDefault}, // camera modes count only in a flight game
        {true, 8, 0x1, PlayerViewCamera::kChase},
        {true, 6, 0x0, PlayerViewCamera::kCockpit},
        {true, 7, 0x0, PlayerViewCamera::kOrbit},
    };
    for (const Case& c : cases) {
        PlayerGame::SetFlightGame(c.flying);
        player->m_flightCameraMode = c.mode;
        player->m_cameraFlags = c.flags;
        world.Step();
        CameraAttractorBase* chosen = camera->GetAttractor(c.slot);
        ASSERT_NE(chosen, nullptr) << c.mode << " " << c.flags;
        // Only the chosen slot may be filled: a change of view has to clear the slot it leaves.
        for (int slot = 0; slot < PlayerViewCamera::kSlotCount; ++slot) {
            if (slot != c.slot) {
                EXPECT_EQ(camera->GetAttractor(PlayerViewCamera::AttractorSlot(slot)), nullptr) << slot;
            }
        }
        // The same situation keeps the same attractor.
        world.Step();
        EXPECT_EQ(camera->GetAttractor(c.slot), chosen);
    }
    // Another mode in a flight game changes nothing.
    player->m_flightCameraMode = 3;
    world.Step();
    EXPECT_NE(camera->GetAttractor(PlayerViewCamera::kOrbit), nullptr);
}

// The flag 0x1 stays set throughout. It would bring the flag view at the next choice, so as long
// as that slot is empty no choice has been made, first because of the death and then because of
// the override.
TEST_F(PlayerCameras, ADeadPlayerAndAnOverrideKeepTheCurrentAttractor)
{
    world.Step();
    CameraAttractorBase* onFoot = camera->GetAttractor(PlayerViewCamera::kDefault);
    player->m_cameraFlags = 0x1;
    player->m_deathCameraSuppressed = 1; // no follow camera of its own
    player->SetMode0(Player::kDead);
    Steps(2);
    EXPECT_EQ(camera->GetAttractor(PlayerViewCamera::kDefault), onFoot);
    EXPECT_EQ(camera->GetAttractor(PlayerViewCamera::kFlag), nullptr);

    // An override: no player attractor is chosen while it is set, and
    // RemoveAttractors destroys it and deletes the player attractor.
    player->SetMode0(Player::kIdle);
    auto* other = new CameraAttractor("override", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, other, nullptr);
    camera->SetOverrideAttractor(other);
    world.Step();
    EXPECT_EQ(camera->GetAttractor(PlayerViewCamera::kFlag), nullptr);
    camera->RemoveAttractors();
    EXPECT_EQ(camera->GetOverrideAttractor(), nullptr);
    // The override is only marked for deletion at this point, so it can still be read here. The
    // player attractor is gone at once.
    EXPECT_TRUE(other->deletePending);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr);
    // With the override gone and the player alive, the next update chooses again and takes the
    // flag view that was held back.
    world.Step();
    EXPECT_NE(camera->GetAttractor(PlayerViewCamera::kFlag), nullptr);
}

// Makes each of the six views in normal play, then starts the cinema and updates the attractor
// once. Neither its position nor the camera's may change, and no target may be fed.
TEST_F(PlayerCameras, DuringACinemaNoPlayerAttractorMovesOrFeeds)
{
    auto* device = new GameActor("device", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, device, nullptr);
    device->SetPosition(Vec3{5, 5, 5});
    player->m_rcDevice.Set(device);
    player->m_flight.lateralSpeed = 1.0f;
    player->m_flight.moveBack = Vec3{0, 0, 1};
    struct Case {
        PlayerViewCamera::AttractorSlot slot;
        int32_t mode;
        uint32_t flags;
    };
    const Case cases[] = {{PlayerViewCamera::kDefault, 0, 0}, {PlayerViewCamera::kFlag, 0, 1},
        {PlayerViewCamera::kRC, 0, 4}, {PlayerViewCamera::kChase, 8, 0}, {PlayerViewCamera::kCockpit, 6, 0},
        {PlayerViewCamera::kOrbit, 7, 0}};
    for (const Case& c : cases) {
        const PlayerViewCamera::AttractorSlot slot = c.slot;
        PlayerGame::SetCinemaRunning(false);
        PlayerGame::SetFlightGame(c.mode != 0);
        player->m_flightCameraMode = c.mode;
        player->m_cameraFlags = c.flags;
        // The step comes before the cinema starts, because the attractor has to exist before it
        // can be shown to hold still.
        world.Step();
        CameraAttractorBase* attractor = camera->GetAttractor(slot);
        ASSERT_NE(attractor, nullptr) << slot << " " << player->GetCurrentStateIdOrZero();
        PlayerGame::SetCinemaRunning(true);
        // The player is moved away so that a view which still followed him would show a changed
        // position.
        player->SetPosition(player->position + Vec3{1, 1, 1});
        const Vec3 at = attractor->position;
        const Vec3 cameraAt = camera->position;
        // The attractor is updated directly: in a whole step the camera takes its targets, and the
        // counts would read 0 even if something had been fed.
        attractor->Update(1.0f / 60.0f);
        EXPECT_EQ(camera->GetPositionTargetCount(), 0u) << slot;
        EXPECT_EQ(camera->GetLookAtTargetCount(), 0u) << slot;
        EXPECT_EQ(attractor->position.x, at.x) << slot;
        EXPECT_EQ(attractor->position.y, at.y) << slot;
        EXPECT_EQ(camera->position.x, cameraAt.x) << slot;
        // Back to the start, so that the moves of the cases do not add up.
        player->SetPosition(Vec3{0, 0.01f, 0});
    }
}

// The roll follows 0.02 x sin(8 t) for one period. Had the second call replaced the first, the
// amplitude would be 0.5 and the period over 6 seconds, and both the roll and the frame count
// would be off.
TEST_F(PlayerCameras, AShakeRollsOnePeriodAndANewOneWaitsForItsEnd)
{
    world.Step();
    const float dt = 1.0f / 60.0f;
    camera->StartShake(1, 0.02f, 8.0f);
    camera->StartShake(2, 0.5f, 1.0f); // ignored while the first runs
    float t = 0.0f;
    int frames = 0;
    // The limit of 100 frames turns a shake that never ends into a failed count instead of an
    // endless loop.
    while (camera->GetShakeMode() != 0 && frames < 100) {
        world.Step(dt);
        t += dt;
        ++frames;
        // The frame that ends the shake is left out, since the roll is set to 0 there while the
        // sine has already run a little past its period.
        if (camera->GetShakeMode() != 0) {
            EXPECT_NEAR(camera->GetRoll(), 0.02f * std::sin(8.0f * t), 1e-4f) << frames;
        }
    }
    // 2 pi / 8 = 0.785 s: the frame that reaches it ends the shake.
    EXPECT_EQ(frames, int(std::ceil(0.7853982f / dt - 1e-3f)));
    EXPECT_EQ(camera->GetRoll(), 0.0f);
}

// The hurt shake's four modes: 1 and 4 roll one way, 2 and 3 the other.
TEST_F(PlayerCameras, EachShakeModeRollsWithItsPairsSign)
{
    world.Step();
    const float dt = 1.0f / 60.0f;
    const std::pair<int32_t, float> cases[] = {{1, 1.0f}, {2, -1.0f}, {3, -1.0f}, {4, 1.0f}};
    for (const auto& [mode, sign] : cases) {
        camera->StartShake(mode, 0.02f, 8.0f);
        world.Step(dt);
        // After one frame the sine is about 0.133, so the roll is 0.00266 with the sign of the
        // mode, far more than the tolerance.
        EXPECT_NEAR(camera->GetRoll(), sign * 0.02f * std::sin(8.0f * dt), 1e-5f) << mode;
        // Each shake has to run out before the next case, because a new one is ignored while
        // another runs.
        for (int frames = 0; camera->GetShakeMode() != 0 && frames < 100; ++frames)
            world.Step(dt);
        ASSERT_EQ(camera->GetShakeMode(), 0) << mode;
    }
}

// Only the camera mode is set and not the flight flag, so the limit goes by the mode alone. A
// target of 2 gives 0.3, -5 gives -0.3 and 0.1 stays as it is, each within a single step.
TEST_F(PlayerCameras, InFlightModesTheRollIsHeldWithinPointThree)
{
    const float targets[] = {-5.0f, -0.3f, 0.1f, 0.3f, 2.0f};
    for (int32_t mode : {6, 7, 8}) {
        for (float target : targets) {
            player->m_flightCameraMode = mode;
            camera->SetRoll(target);
            world.Step();
            EXPECT_NEAR(camera->GetRoll(), std::fmax(-0.3f, std::fmin(0.3f, target)), 1e-6f) << mode;
            EXPECT_LE(std::fabs(camera->GetRollTarget()), 0.3f);
        }
    }
}

TEST_F(PlayerCameras, TheFlagOrbitGrowsWithTheLookInputUnwrapped)
{
    player->m_cameraFlags = 0x1;
    world.Step();
    auto* flag = KindCast<PlayerFlagCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kFlag));
    ASSERT_NE(flag, nullptr);
    for (int i = 0; i < 100; ++i) {
        player->m_processedInput[0] = 1.0f;
        player->m_processedInput[1] = -0.5f;
        // Updating the attractor directly makes sure that exactly 100 updates see this input.
        flag->Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(flag->m_orbitAngles.y, 10.0f, 1e-3f);
    EXPECT_GT(flag->m_orbitAngles.y, 6.2831853f);
    EXPECT_NEAR(flag->m_orbitAngles.y, -2.0f * flag->m_orbitAngles.x, 1e-3f);
    const Vec3 d = flag->position - player->position;
    EXPECT_NEAR(d.Length(), 10.0f, 1e-2f);
    // No world step lies between the updates and this check, so the attractor's own update has
    // placed the camera.
    EXPECT_NEAR(camera->position.x, flag->position.x, 1e-4f);
}

TEST_F(PlayerCameras, TheFlagViewHidesTheCrosshairBitUntilItGoes)
{
    // The flag attractor's end lets the crosshair of the top level's first
    // player show; without a top level it touches nothing.
    player->GetHud()->SetDisplayFlags(0);
    player->m_cameraFlags = 0x1;
    world.Step();
    player->m_cameraFlags = 0x0;
    // Clearing the flag brings the on-foot view back, which ends the flag attractor. No level has
    // been pushed here, so the display flags must stay as they were.
    world.Step();
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 0u);
    EXPECT_NE(camera->GetAttractor(PlayerViewCamera::kDefault), nullptr);
}

TEST_F(PlayerCameras, TheRemoteDeviceViewFollowsTheDevice)
{
    auto* device = new GameActor("device", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, device, nullptr);
    device->SetPosition(Vec3{10, 2, -5});
    // The device is set before the step that makes the view, so the new attractor finds it during
    // its set-up.
    player->m_rcDevice.Set(device);
    player->m_cameraFlags = 0x4;
    world.Step();
    auto* rc = KindCast<RCDeviceCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kRC));
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->GetDevice(), device);
    Steps(30);
    EXPECT_NEAR(rc->position.x, 10.0f, 1e-3f);
    EXPECT_NEAR(camera->position.z, -5.0f, 1e-3f);
    // The look-at point lies 1000 ahead of the device along -z: -5 - 1000 = -1005.
    EXPECT_NEAR(rc->m_lookAtTarget.z, -1005.0f, 1e-2f);
}

// This attractor is not made by the view camera, so nobody hands it a player and it has to find
// him through the level. The player holds both a remote and a guided device, which shows that it
// takes the right one.
TEST_F(PlayerCameras, ARemoteDeviceViewSetUpOnItsOwnTakesTheLevelPlayersRemoteDevice)
{
    auto* remote = new GameActor("remote", nullptr, nullptr);
    auto* guided = new GameActor("guided", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, remote, nullptr);
    Level::AddAndInitialiseActor(world.level, guided, nullptr);
    player->m_rcDevice.Set(remote);
    player->SetGuidedDevice(guided);
    auto* rc = new RCDeviceCameraAttractor();
    Level::AddAndInitialiseActor(world.level, rc, nullptr);
    EXPECT_EQ(rc->GetPlayer(), player);
    EXPECT_EQ(rc->GetDevice(), remote);
}

// The flight state of a bird at the origin flying along -z.
void FlyAlongMinusZ(Player* player, float lateral, float crossY, float offsetY)
{
    // The view settings are written here, so the limits and offsets the flight tests expect come
    // from known numbers.
    PlayerProperties& k = player->Properties();
    k.ptCamlcla = -20.0f;
    k.ptCamlyeyoff = 1.0f;
    k.ptCamlylasw = 0.5f;
    k.ptCamllal = 4.0f;
    // The orbit test holds the distance from eye to look-at point to this 8.
    k.ptCam3etb = 8.0f;
    k.ptCamlylaoff = 2.0f;
    k.ptCamlyeysw = 0.5f;
    k.ptCamlel = 30.0f;
    // The chase test holds the distance from eye to look-at point to this 6.
    k.ptCamletb = 6.0f;
    // The chase test expects the camera's roll target to be the lateral speed times this, before
    // the limit of 0.3.
    k.ptCamlcroll = 0.1f;
    k.ptCamlproll = 1.0f;
    // These two are the height and depth of the cockpit eye relative to the player.
    k.ptCam1ypb = 1.0f;
    k.ptCam1zpb = -0.5f;
    k.ptCam3lac = 1.0f;
    k.ptCam3lal = 3.0f;
    k.ptCam3eac = 1.0f;
    k.ptCam3el = 50.0f;
    PlayerFlightState& f = player->m_flight;
    // The three directions must stay at right angles and of unit length, and fit the flight along
    // -z: back is +z, right is +x, up is +y.
    f.moveBack = Vec3{0, 0, 1};
    f.moveRight = Vec3{1, 0, 0};
    f.moveUp = Vec3{0, 1, 0};
    f.corridorUp = Vec3{0, 2, 0}; // normalised by the views
    // A crossY of 0 stands for a level without flight paths. The corridor ratio is then 0,
    // whatever the offset.
    f.crossValues[1] = crossY;
    f.corridorOffset = Vec3{0, offsetY, 0};
    f.lateralSpeed = lateral;
    f.bankAngles = Vec3{0, 0, 0.2f};
    // The speed must not be 0, or the chase view would wait and leave its eye where it is.
    player->m_flightSpeed = 10.0f;
}

TEST_F(PlayerCameras, TheChaseEyeStaysWithinItsDistanceAndTheBirdRollWithinTheBank)
{
    Fly(8);
    world.Step();
    for (float lateral : {-100.0f, -1.0f, 0.0f, 1.0f, 100.0f}) {
        FlyAlongMinusZ(player, lateral, 4.0f, 2.0f);
        for (int i = 0; i < 10; ++i) {
            player->SetPosition(player->position + Vec3{0, 0, -1});
            world.Step();
            // The attractor is looked up again after each step instead of being kept, so the check
            // always reads the one the camera holds now.
            auto* chase = KindCast<FlightChaseCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kChase));
            ASSERT_NE(chase, nullptr);
            EXPECT_LE((chase->m_eye - chase->m_lookAt).Length(), 6.0f + 1e-4f);
            const float roll = player->m_flight.flightRoll;
            EXPECT_GE(roll, 0.2f - 1.387f - 1e-6f);
            EXPECT_LE(roll, 0.2f + 1.3f + 1e-6f);
            EXPECT_FLOAT_EQ(camera->GetRollTarget(), std::fmax(-0.3f, std::fmin(0.3f, lateral * 0.1f)));
        }
    }
}

TEST_F(PlayerCameras, TheChaseViewWaitsWhileTheBirdIsStill)
{
    Fly(8);
    FlyAlongMinusZ(player, 0.0f, 4.0f, 0.0f);
    world.Step();
    auto* chase = KindCast<FlightChaseCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kChase));
    ASSERT_NE(chase, nullptr);
    Steps(5);
    const Vec3 eye = chase->m_eye;
    player->m_flightSpeed = 0.0f;
    // The bird is moved without speed. A view that followed the position alone would come along;
    // the waiting one keeps its eye exactly.
    player->SetPosition(player->position + Vec3{0, 0, -5});
    Steps(3);
    EXPECT_EQ(chase->m_eye.z, eye.z);
    EXPECT_EQ(chase->position.z, eye.z);
}

TEST_F(PlayerCameras, TheCockpitEyeSitsAtItsOffsetAndTheOrbitHoldsNoRoll)
{
    Fly(6);
    FlyAlongMinusZ(player, 1.0f, 4.0f, 0.0f);
    player->m_flight.bankAngles = Vec3{0, 0, 0};
    // Without gravity nothing pulls the player down from the height the test gives him.
    player->SetGravity(0.0f);
    world.Step();
    for (int i = 0; i < 5; ++i) {
        world.Step();
        auto* cockpit = KindCast<FlightCockpitCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kCockpit));
        ASSERT_NE(cockpit, nullptr);
        // The position is set after the step and the attractor updated directly, so the eye is
        // compared with a known place. For i = 2 the player is at (0, 10, -2), the eye at height
        // 11 and depth -2.5, and the look-at point at -1002.5.
        player->SetPosition(Vec3{0, 10, float(-i)});
        cockpit->Update(1.0f / 60.0f);
        EXPECT_NEAR(cockpit->m_eye.y, player->position.y + 1.0f, 1e-3f); // the engine's trigonometry
        EXPECT_NEAR(cockpit->m_eye.z, player->position.z - 0.5f, 1e-3f);
        EXPECT_NEAR(cockpit->m_lookAt.z, cockpit->m_eye.z - 1000.0f, 1e-2f);
        // The cockpit view also turns the player himself: a lateral speed of 1 gives him a roll of
        // -1.
        EXPECT_NEAR(player->GetEulerAngles().z, -1.0f, 1e-5f);
    }
    player->m_flightCameraMode = 7;
    // The player gets a roll first, so that the zero expected below has to come from the orbit
    // view.
    player->SetRotationEuler(Vec3{0, 0, 0.7f});
    world.Step();
    for (int i = 0; i < 20; ++i) {
        player->SetPosition(Vec3{0, 10, float(-i)});
        world.Step();
        auto* orbit = KindCast<FlightOrbitCameraAttractor>(camera->GetAttractor(PlayerViewCamera::kOrbit));
        ASSERT_NE(orbit, nullptr);
        EXPECT_LE((orbit->m_eye - orbit->m_lookAt).Length(), 8.0f + 1e-4f);
        EXPECT_EQ(camera->GetRollTarget(), 0.0f);
        EXPECT_EQ(player->GetEulerAngles().z, 0.0f);
    }
}

TEST_F(PlayerCameras, WithoutACorridorTheFlightViewsStayFinite)
{
    // A level without flight paths: the vertical cross value is 0.
    for (int32_t mode : {8, 7}) {
        Fly(mode);
        FlyAlongMinusZ(player, 1.0f, 0.0f, 3.0f);
        // The offset is 3 here, so the 0 comes from the missing cross value and not from a missing
        // offset.
        EXPECT_EQ(player->m_flight.CorridorRatio(), 0.0f);
        Steps(5);
        // One check covers all three coordinates, since a single infinite or undefined one makes
        // the whole sum so.
        EXPECT_TRUE(std::isfinite(camera->position.x + camera->position.y + camera->position.z)) << mode;
        EXPECT_TRUE(std::isfinite(camera->lookAt.y)) << mode;
    }
}

// The volume calls are made directly, so no movement through real water is needed. The same dive
// is made twice, first alive and then dead, and only the second may raise the cause on the water,
// with the player as its other actor.
TEST_F(PlayerCameras, WaterUnderTheCameraTellsADeadPlayersDive)
{
    auto* water = new Water();
    Level::AddAndInitialiseActor(world.level, water, nullptr);
    camera->OnEnterVolume(water);
    EXPECT_EQ(camera->IsUnderwater(), 1);
    EXPECT_EQ(water->instigator, nullptr) << "a living player's dive is its own business";
    camera->OnExitVolume(water);
    EXPECT_EQ(camera->IsUnderwater(), 0);

    Actor* flash = world.level->CreateScreenFlash(1, 0, 0, 1, 100.0f, 0.0f, 0.5f, 0.0f, Vec3{0, 0, 0}, nullptr);
    ASSERT_NE(flash, nullptr);
    player->m_screenFlash.Set(flash);
    // Health 0 makes the player dead, which is what separates this dive from the first.
    player->SetHealth(0.0f, false, false);
    camera->OnEnterVolume(water);
    EXPECT_EQ(water->instigator, player);
    camera->OnExitVolume(water);
    // Leaving the water as a dead player also takes away his screen flash.
    EXPECT_EQ(player->m_screenFlash.Get(), nullptr);
    // Dry volumes change nothing.
    auto* dry = new Actor("dry", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, dry, nullptr);
    camera->OnEnterVolume(dry);
    EXPECT_EQ(camera->IsUnderwater(), 0);
}

// PrepareView is called directly, so each call is one step of the easing. Position and yaw come
// from the device at once, while the roll only moves towards the device's roll of 1.
TEST_F(PlayerCameras, TheGuidedViewLooksFromTheDeviceAndEasesItsRoll)
{
    auto* device = new GuidedDeviceObject("device", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, device, nullptr);
    device->SetPosition(Vec3{3, 1, 4});
    device->SetRotationEuler(Vec3{0.0f, 0.5f, 1.0f});
    player->SetGuidedDevice(device);
    player->SetMode0(Player::kUsingGuidedDevice);
    camera->PrepareView();
    EXPECT_NEAR(camera->position.x, 3.0f, 1e-6f);
    EXPECT_NEAR(camera->position.z, 4.0f, 1e-6f);
    EXPECT_NEAR(camera->GetEulerAngles().y, 0.5f, 1e-6f);
    // The first call takes 2.7 % of a gap of 1.
    EXPECT_NEAR(camera->m_roll, 0.027f, 1e-6f);
    // At that share of the remaining gap it falls below 0.01 after about 170 calls, so 500 are
    // more than enough for the roll to be set to exactly 1.
    for (int i = 0; i < 500; ++i)
        camera->PrepareView();
    EXPECT_EQ(camera->m_roll, 1.0f) << "taken within 0.01";
    // Another state: the view is the camera's own.
    player->SetMode0(Player::kIdle);
    camera->SetPosition(Vec3{0, 0, 0});
    camera->PrepareView();
    // The position set above stays; if the device still led the view, x would be 3 again.
    EXPECT_EQ(camera->position.x, 0.0f);
}

// The attractor does its work in Update and not in TurnOn or TurnOff, so each switch is followed
// by an update. While on, it stops the player, takes his control and clears the display flags;
// after the switch off it gives both back.
TEST_F(PlayerCameras, ACinemaAttractorHoldsTheTopLevelsPlayer)
{
    auto* cinema = new CinemaCameraAttractor("cinema", "CinemaCameraAttractor", nullptr);
    Level::AddAndInitialiseActor(world.level, cinema, nullptr);
    // Inactive until a script turns it on.
    EXPECT_FALSE(cinema->IsUpdateActive());
    // The attractor finds the player through the top level of the game, so the level has to be
    // pushed before the first update.
    world.game->PushLevel(world.level, 0, 0);
    Hud* hud = player->GetHud();
    // The value 14 is remembered while the cinema runs and has to return unchanged after it.
    hud->SetDisplayFlags(14);
    cinema->TurnOn();
    player->SetVelocity(Vec3{1, 0, 0});
    cinema->Update(1.0f / 60.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdleNoControl);
    EXPECT_EQ(hud->GetDisplayFlags(), 0u);
    EXPECT_EQ(player->GetVelocity().x, 0.0f);
    cinema->TurnOff();
    cinema->Update(1.0f / 60.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_EQ(hud->GetDisplayFlags(), 14u);
    // In a flight game the bird idles and the HUD shows 7 (with the HUD's
    // default bits).
    PlayerGame::SetFlightGame(true);
    // The flags are cleared first, so the bits expected below have to come from this update and
    // cannot be left over from the 14.
    hud->SetDisplayFlags(0);
    cinema->Update(1.0f / 60.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kPteranadonIdle);
    EXPECT_EQ(hud->GetDisplayFlags(), 7u | Hud::kDefaultMask);
    world.game->levelStack.Erase(0, world.game->levelStack.Count()); // the world owns its level
}

} // namespace
