// The player's commands: the move handlers and their medium (swimming,
// climbing or on foot), the weapon commands and where they go, the flight
// commands, the weapon choice, swimming, climbing and the pause menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Input/ControllerState.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponWheelDisplay.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "PlayerTestSupport.h"
#include "../../Weapons/WeaponTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"

using PlayerTest::ControlSetup;
using PlayerTest::PlayerWorld;

namespace {

// A held weapon that notes its commands.
class NotingWeapon : public Weapon {
public:
    NotingWeapon()
        : Weapon("Weapon", nullptr, nullptr)
    {
    }
    // None of these overrides calls its base, so a command does nothing but add its name, and the
    // list gives the exact order in which commands arrived.
    void SpecialPress() override { calls.push_back("SpecialPress"); }
    void CycleMode() override { calls.push_back("CycleMode"); }
    void SpecialRelease() override { calls.push_back("SpecialRelease"); }
    void Special2Press() override { calls.push_back("Special2Press"); }
    void Zoom() override { calls.push_back("Zoom"); }
    void Special2Release() override { calls.push_back("Special2Release"); }
    void Fire() override { calls.push_back("Fire"); }
    void FireRelease() override { calls.push_back("FireRelease"); }
    void AltFire() override { calls.push_back("AltFire"); }
    // The mode changes are left empty so that a switch neither runs the real weapon's behaviour
    // nor adds to the list.
    void GoExit() override { }
    void GoEnter() override { }
    void GoIdle() override { }
    std::vector<std::string> calls;
};

// Notes the three commands a steered device is expected to receive, in order, without carrying
// them out.
class NotingDevice : public GuidedDeviceObject {
public:
    NotingDevice()
        : GuidedDeviceObject("device", nullptr, nullptr)
    {
    }
    void TriggerUnlessGas() override { calls.push_back("TriggerUnlessGas"); }
    void ToggleGas() override { calls.push_back("ToggleGas"); }
    void CycleMode() override { calls.push_back("CycleMode"); }
    std::vector<std::string> calls;
};

// The fixture puts one player at the origin of a fresh world for each test. Tests set the player's
// state directly with SetMode0, call a handler and read the fields it changed.
class PlayerCommands : public ::testing::Test {
protected:
    void SetUp() override { player = world.AddPlayer({0, 0, 0}); }
    // Every weapon command with the player in the state.
    void AllWeaponCommands()
    {
        // The expected lists in the tests rely on this order: fire, zoom, secondary fire, and for
        // each of them pressed, held, released.
        player->OnFirePressed(0, 1);
        player->OnFireHeld(0, 1);
        player->OnFireReleased(0);
        player->OnZoomPressed(0, 1);
        player->OnZoomHeld(0, 1);
        player->OnZoomReleased(0);
        player->OnSecondaryFirePressed(0, 1);
        player->OnSecondaryFireHeld(0, 1);
        player->OnSecondaryFireReleased(0);
    }
    const Vec3& Request() const { return player->m_velocityRequest; }
    float Move(int which) const { return player->m_moveInput[which]; }

    PlayerWorld world;
    Player* player = nullptr;
};

TEST_F(PlayerCommands, MoveHandlersKeepTheirValues)
{
    // Left and right together: each keeps its own value; releasing right
    // while left is held runs the left release, which clears both.
    player->OnMoveLeftPressed(0, 0.5f);
    player->OnMoveRightPressed(0, 0.75f);
    EXPECT_EQ(Move(Player::kMoveLeft), 0.5f);
    EXPECT_EQ(Move(Player::kMoveRight), 0.75f);
    player->OnMoveRightReleased(0.3f);
    EXPECT_EQ(Move(Player::kMoveLeft), 0.0f);
    EXPECT_EQ(Move(Player::kMoveRight), 0.0f);
    // A negative right value is a left one; a value of 0 changes nothing.
    player->OnMoveRightHeld(0, -0.25f);
    EXPECT_EQ(Move(Player::kMoveLeft), 0.25f);
    player->OnMoveLeftHeld(0, 0.0f);
    EXPECT_EQ(Move(Player::kMoveLeft), 0.25f);
    // Pressing forward clears back; releasing forward clears both.
    player->OnMoveBackPressed(0, 1.0f);
    EXPECT_EQ(Move(Player::kMoveBack), 1.0f);
    player->OnMoveForwardPressed(0, 0.6f);
    EXPECT_EQ(Move(Player::kMoveBack), 0.0f);
    EXPECT_EQ(Move(Player::kMoveForward), 0.6f);
    player->OnMoveBackButton(0, 0.4f); // back held keeps forward
    EXPECT_EQ(Move(Player::kMoveForward), 0.6f);
    EXPECT_EQ(Move(Player::kMoveBack), 0.4f);
    // Back still holds 0.4 from the call above, so this shows that the forward release clears a
    // held back value as well.
    player->OnMoveForwardReleased(0);
    EXPECT_EQ(Move(Player::kMoveBack), 0.0f);
    EXPECT_EQ(Move(Player::kMoveForward), 0.0f);
    // Back released while forward is held runs the forward release.
    player->OnMoveForwardPressed(0, 1.0f);
    player->OnMoveBackReleased(0);
    EXPECT_EQ(Move(Player::kMoveForward), 0.0f);
    // A negative back value is a forward one.
    player->OnMoveBackPressed(0, -1.0f);
    EXPECT_EQ(Move(Player::kMoveForward), 1.0f);
}

TEST_F(PlayerCommands, MovesGoToSwimmingInWaterAndToClimbingOnAWall)
{
    // In water: the swimming requests (SWIMSPEED 10).
    player->SetMode0(Player::kUnderwaterIdle);
    // Each row names a handler, the axis it should write and the value expected for a full input
    // of 1.0. With a speed of 10 the factors are 1.1 for up, 0.75 for down, 0.8 for the sides, 1
    // for forward and 0.5 for back. Up is negative y and forward is positive z.
    struct {
        void (Player::*press)(float, float);
        float Vec3::*axis;
        float expected;
    } const swims[] = {
        {&Player::OnSwimUpPressed, &Vec3::y, -11.0f},
        {&Player::OnSwimDownPressed, &Vec3::y, 7.5f},
        {&Player::OnMoveLeftPressed, &Vec3::x, -8.0f},
        {&Player::OnMoveRightPressed, &Vec3::x, 8.0f},
        {&Player::OnMoveForwardPressed, &Vec3::z, 10.0f},
        {&Player::OnMoveBackPressed, &Vec3::z, -5.0f},
    };
    for (const auto& s : swims) {
        // The request is cleared before every row so that a value left by the previous handler
        // cannot pass for this one's.
        player->m_velocityRequest = Vec3 {0, 0, 0};
        (player->*s.press)(0, 1.0f);
        EXPECT_EQ(Request().*s.axis, s.expected);
    }
    player->OnMoveLeftReleased(0);
    EXPECT_EQ(Request().x, 0.0f);
    // The table's last row, the back press, set z to -5.0; the forward release clears that too.
    player->OnMoveForwardReleased(0);
    EXPECT_EQ(Request().z, 0.0f);
    player->OnSwimDownReleased(0);
    EXPECT_EQ(Request().y, 0.0f);
    // On a wall: the climbing commands, with their phases and step marks.
    player->SetMode0(Player::kClimb);
    player->OnMoveForwardPressed(0, 1.0f);
    // The direction is 0 for none, 1 for forward (up), 2 for back (down), 3 for left and 4 for
    // right.
    EXPECT_EQ(player->m_climbDirection, 1);
    // The phase is the hold time less the last step mark, and once it reaches 1 the mark moves to
    // the current hold time. So 1.0 gives phase 1.0 and sets the mark to 1.0, 1.25 then gives
    // 0.25, and 2.0 gives 1.0 again and moves the mark to 2.0.
    const struct {
        float hold;
        float phase;
        float mark;
    } ups[] = {{0.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.25f, 0.25f, 1.0f}, {2.0f, 1.0f, 2.0f}};
    for (const auto& u : ups) {
        player->OnMoveForwardHeld(u.hold, 1.0f);
        EXPECT_EQ(player->m_climbPhaseVertical, u.phase) << u.hold;
        EXPECT_EQ(player->m_climbStepMarks[1], u.mark) << u.hold;
    }
    player->OnMoveForwardReleased(2.1f);
    EXPECT_EQ(player->m_climbDirection, 0);
    EXPECT_EQ(player->m_climbPhaseVertical, 0.0f);
    player->OnMoveBackButton(0.5f, 1.0f);
    EXPECT_EQ(player->m_climbDirection, 2);
    player->OnMoveLeftPressed(0, 1.0f);
    EXPECT_EQ(player->m_climbDirection, 3);
    player->OnMoveRightPressed(0, 1.0f);
    EXPECT_EQ(player->m_climbDirection, 4);
    // Sideways steps use mark 0 and follow the same rule. The mark starts at 0 here, so the phase
    // is the whole 1.5; it is not cut to 1, and the mark moves straight to 1.5.
    player->OnMoveRightHeld(1.5f, 1.0f);
    EXPECT_EQ(player->m_climbPhaseHorizontal, 1.5f);
    EXPECT_EQ(player->m_climbStepMarks[0], 1.5f);
    // A nonzero phase is set by hand so that a release that cleared it would be noticed. The
    // forward release above does clear its vertical phase.
    player->m_climbPhaseHorizontal = 0.5f;
    player->OnClimbRightReleased(1.6f);
    EXPECT_EQ(player->m_climbPhaseHorizontal, 0.5f); // the right release keeps it
    EXPECT_EQ(player->m_climbDirection, 0);
}

TEST_F(PlayerCommands, AFlyingPlayersForwardOnlySpeedsItUp)
{
    player->Properties().playerType = Player::kFlying;
    player->Properties().ptFrsdacc = 4.0f;
    player->Properties().ptFrsdmax = 30.0f;
    player->SetMode0(Player::kUnderwaterIdle); // a swimming command would show
    player->m_flightSpeed = 10.0f;
    player->OnMoveForwardHeld(0.5f, 1.0f);
    // 10 plus an acceleration of 4 times 0.5 gives 12, well under the maximum of 30. The move
    // input is still recorded, but no swimming request is made.
    EXPECT_EQ(player->m_flightSpeed, 12.0f);
    EXPECT_EQ(Request().z, 0.0f);
    EXPECT_EQ(Move(Player::kMoveForward), 1.0f);
}

TEST_F(PlayerCommands, AFlyingPlayersBackSlowsItToTheLowestFlightSpeed)
{
    player->Properties().playerType = Player::kFlying;
    player->Properties().ptFrsdmin = 2.0f;
    player->Properties().ptFrsdmax = 30.0f;
    player->SetMode0(Player::kUnderwaterIdle); // a swimming command would show
    player->m_flightSpeed = 10.0f;
    player->OnMoveBackButton(0.1f, 1.0f);
    // 10 less 30 times 0.1 gives 7. The comparison allows for rounding because 0.1 has no exact
    // float value.
    EXPECT_FLOAT_EQ(player->m_flightSpeed, 7.0f) << "PT_FRSDMAX a second";
    player->OnMoveBackButton(1.0f, 1.0f);
    // A further full second would take 30 from 7 and end at -23, so the lower limit of 2 applies.
    EXPECT_EQ(player->m_flightSpeed, 2.0f) << "no lower than PT_FRSDMIN";
    EXPECT_EQ(Request().z, 0.0f);
}

TEST_F(PlayerCommands, WeaponCommandsGoToTheWeaponTheDeviceOrNowhere)
{
    auto* weapon = new NotingWeapon();
    // The weapon is put into the level as well as the inventory, and the test never deletes it
    // itself.
    Level::AddAndInitialiseActor(world.level, weapon, nullptr);
    player->GetInventory().SetWeaponActor(weapon);
    player->SetMode0(Player::kIdle); // weapon commands allowed
    AllWeaponCommands();
    // Each of the nine handlers maps to one weapon call. Fire pressed, held and released give
    // Fire, AltFire and FireRelease; zoom gives Zoom, Special2Press and Special2Release; secondary
    // fire gives CycleMode, SpecialPress and SpecialRelease.
    EXPECT_EQ(weapon->calls,
        (std::vector<std::string> {"Fire", "AltFire", "FireRelease", "Zoom", "Special2Press",
            "Special2Release", "CycleMode", "SpecialPress", "SpecialRelease"}));
    // Steering the device: three commands reach it.
    auto* device = new NotingDevice();
    Level::AddAndInitialiseActor(world.level, device, nullptr);
    player->SetGuidedDevice(device);
    player->SetMode0(Player::kUsingGuidedDevice);
    // The calls of the first round are dropped so that anything in the list afterwards was sent
    // while steering.
    weapon->calls.clear();
    AllWeaponCommands();
    EXPECT_TRUE(weapon->calls.empty());
    EXPECT_EQ(device->calls, (std::vector<std::string> {"TriggerUnlessGas", "ToggleGas", "CycleMode"}));
    // In any other state without weapon commands: nothing.
    device->calls.clear();
    // The device is still set on the player here, so it is the state and not the pointer that
    // decides whether commands reach it.
    player->SetMode0(Player::kUsingRC);
    AllWeaponCommands();
    EXPECT_TRUE(weapon->calls.empty());
    EXPECT_TRUE(device->calls.empty());
    // A flying player: only the zoom reaches the weapon; secondary fire fires the gun.
    player->SetMode0(Player::kIdle);
    // The idle state let every command through to the weapon earlier; with the flying type the
    // same state passes on only the zoom. Secondary fire comes after it in the sequence and
    // changes the player's state instead.
    player->Properties().playerType = Player::kFlying;
    AllWeaponCommands();
    EXPECT_EQ(weapon->calls, (std::vector<std::string> {"Zoom"}));
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kPteranadonFireGun);
    // The inventory lets go of the weapon before the fixture's world is torn down.
    player->GetInventory().SetWeaponActor(nullptr);
}

// With neither a weapon nor a device present, the first two rounds pass simply by completing. The
// last one also checks that no command, secondary fire included, moves the player out of the
// turret state.
TEST_F(PlayerCommands, WeaponCommandsWithoutWeaponOrDeviceDoNothing)
{
    player->SetMode0(Player::kIdle);
    AllWeaponCommands();
    player->SetMode0(Player::kUsingGuidedDevice);
    AllWeaponCommands();
    player->SetMode0(Player::kUsingTurret);
    AllWeaponCommands();
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kUsingTurret);
}

TEST_F(PlayerCommands, FlightWeaponsWaitForTheirTimers)
{
    player->Properties().playerType = Player::kFlying;
    player->Properties().ptWeamgd = 0.4f;
    player->Properties().ptWeamsd = 2.0f;
    player->SetMode0(Player::kPteranadonIdle);
    // 0.3 is short of the gun delay of 0.4, so the first call leaves the state alone. With rapid
    // fire running the delay is 0.2, and the same timer is then enough.
    player->m_gunTimer = 0.3f;
    player->OnFlightGunHeld(0, 0);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kPteranadonIdle);
    FlightLockOnDisplay display(player);
    display.m_rapidFireTime = 5.0f;
    player->m_lockOnDisplay = &display;
    player->OnFlightGunHeld(0, 0); // rapid fire halves the delay
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kPteranadonFireGun);
    // The display is a local that is destroyed before the player, so the pointer to it is cleared
    // as soon as it has served.
    player->m_lockOnDisplay = nullptr;
    player->SetMode0(Player::kPteranadonIdle);
    // A timer equal to the delay of 2.0 does not fire yet; it has to be greater, as 2.1 is below.
    player->m_missileTimer = 2.0f;
    player->OnFlightMissileHeld(0, 0);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kPteranadonIdle);
    player->m_missileTimer = 2.1f;
    player->OnFlightMissileHeld(0, 0);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kPteranadonFireMissile);
    player->m_bankRequest = 1;
    player->OnBankReleased(0);
    EXPECT_EQ(player->m_bankRequest, 0);
}

TEST_F(PlayerCommands, TheBowKeyAlternatesBetweenTheBowsItOwns)
{
    // Weapons of every type the keys reach (pistols standing in for the
    // classes not built here); each switch's exit ends at once.
    for (int32_t type : {1, 2, 3, 9})
        WeaponTest::WriteWeaponFile(world, type, type == 1 ? "WarClubObject" : "SniperPistol");
    // The inventory is emptied first and then filled step by step, so each key press is tried with
    // a known set of weapons, starting with the club alone.
    WeaponInventory& inventory = player->GetInventory();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, 1, 0);
    // A switch first puts the held weapon into its "Exit" mode, and the new type is current only
    // after that. Ending the animation by hand completes the switch without running frames. With
    // no weapon held, or one in another mode, this does nothing.
    auto settle = [&inventory] {
        if (Weapon* weapon = inventory.GetWeaponActor(); weapon && std::string(weapon->GetModeName()) == "Exit")
            weapon->OnAnimationEnd();
    };
    WeaponTest::AddEntry(inventory, 2, 10);
    player->OnSelectBowWeapon(0, 1);
    settle();
    EXPECT_EQ(inventory.GetCurrentType(), 2);
    player->OnSelectBowWeapon(0, 1);
    settle();
    EXPECT_EQ(inventory.GetCurrentType(), 2); // the only bow stays
    WeaponTest::AddEntry(inventory, 3, 10);
    // Type 2 is held when the loop starts and 3 has just been added, so each press goes to the
    // other bow.
    const int expected[] = {3, 2, 3};
    for (int type : expected) {
        player->OnSelectBowWeapon(0, 1);
        settle();
        EXPECT_EQ(inventory.GetCurrentType(), type);
    }
    // The other pairs; the club unless held; none of it in a flight game.
    WeaponTest::AddEntry(inventory, 9, 1);
    player->OnSelectThrownWeapon(0, 1);
    settle();
    EXPECT_EQ(inventory.GetCurrentType(), 9);
    // No heavy weapon was added, so the key finds nothing to select and the thrown type 9 stays.
    player->OnSelectHeavyWeapon(0, 1);
    settle();
    EXPECT_EQ(inventory.GetCurrentType(), 9); // neither owned: nothing changes
    player->OnSelectMeleeWeapon(0, 1);
    settle();
    EXPECT_EQ(inventory.GetCurrentType(), 1);
    // The flag is static and would carry over into later tests, so it is put back below. The
    // checks in between are EXPECTs, which do not leave the test when they fail, so the reset is
    // still reached.
    PlayerGame::SetFlightGame(true);
    player->OnSelectBowWeapon(0, 1);
    EXPECT_EQ(inventory.GetCurrentType(), 1);
    WeaponWheelDisplay wheel;
    inventory.SetWheelDisplay(&wheel);
    player->OnNextWeapon(0, 1);
    // With the wheel display already attached, the flight game still lets no step through.
    EXPECT_EQ(inventory.m_steps, 0);
    PlayerGame::SetFlightGame(false);
    // The wheel: closed, its steps; open, its input bits (-1 counts as 0).
    player->OnNextWeapon(0, 1);
    player->OnNextWeapon(0, 1);
    player->OnPreviousWeapon(0, 1);
    // Two steps forward and one back add up to 1. No weapon changes yet; the steps are collected
    // while the timer, set to 0.2, is pending.
    EXPECT_EQ(inventory.m_steps, 1);
    EXPECT_EQ(inventory.m_stepTimer, 0.2f);
    wheel.open = 1;
    // -1 has every bit set, so adding a step to it directly would leave it unchanged. Because it
    // counts as 0, the first step leaves only its own bit, and the second is then added beside it.
    wheel.inputWord = -1;
    player->OnPreviousWeapon(0, 1);
    EXPECT_EQ(wheel.inputWord, WeaponWheelDisplay::kStepPrevious);
    player->OnNextWeapon(0, 1);
    EXPECT_EQ(wheel.inputWord, WeaponWheelDisplay::kStepPrevious | WeaponWheelDisplay::kStepNext);
    // The wheel is a local, so the inventory must drop its pointer before the test returns.
    inventory.SetWheelDisplay(nullptr);
}

// These tests need the history files, and mostly the pause screen file, in place before the player
// is added. The inherited setup would add the player too early, so it is replaced by an empty one
// and the player pointer stays null until the test fills it.
class PlayerCommandsPause : public PlayerCommands {
protected:
    void SetUp() override { }
    void Start(bool withPauseScreen)
    {
        // An empty file is enough, because the request is made once the screen's type file is
        // found. The control setup and front end values go in next, and the player comes last
        // because its level start already changes them.
        if (withPauseScreen)
            world.dir.Write("Data/Levels/U_Zentrafold/Screens/InGamePause/InGamePause.atr", "");
        world.SetHistory(
            {{"ControlSetup.hst", ControlSetup(0, 0, 0, 0, 0, 5, 5)}, {"FrontEnd.hst", {3, 3, 3, 3, 3, 3}}});
        player = world.AddPlayer({0, 0, 0});
    }
    bool Requested() const { return world.game->GetPendingRequest().IsPending(); }
};

TEST_F(PlayerCommandsPause, ThePauseMenuOpensOnlyWhenItMay)
{
    Start(true);
    // The item was written as 3 by Start, so the 0 can only come from adding the player.
    EXPECT_EQ(world.HistoryValue("FrontEnd.hst", 5), 0); // level start closed it
    // Both refusals are tried in turn and checked together: neither may leave a request or change
    // item 4 from its 3. Each static flag is restored right after its call so that it cannot block
    // the next one or a later test.
    PlayerGame::SetCinemaRunning(true);
    player->OpenPauseMenu(0);
    PlayerGame::SetCinemaRunning(false);
    PlayerGame::SetPauseAllowed(false);
    player->OpenPauseMenu(0);
    PlayerGame::SetPauseAllowed(true);
    EXPECT_FALSE(Requested());
    EXPECT_EQ(world.HistoryValue("FrontEnd.hst", 4), 3);
    // Single player: the highest active pad and item 4 = 0.
    PlayerGame::Controllers()->maskA = 0x5;
    player->OpenPauseMenu(0);
    EXPECT_TRUE(Requested());
    EXPECT_EQ(world.HistoryValue("ControlSetup.hst", 50), 2);
    EXPECT_EQ(world.HistoryValue("FrontEnd.hst", 4), 0);
    // The pause screen marked open: nothing.
    world.game->SetPendingRequest(LevelRequest());
    PlayerGame::SetHistoryValue(PlayerGame::FrontEndHistory(), 5, 1);
    player->OpenPauseMenu(0);
    EXPECT_FALSE(Requested());
}

// Only the front end history exists here. The missing control setup costs no more than the pad
// number: the request is still made and item 4 still goes from 3 to 0. Item 5 starts at 0, so the
// screen does not count as open.
TEST_F(PlayerCommandsPause, WithoutControlSetupThePauseWritesNoPad)
{
    world.dir.Write("Data/Levels/U_Zentrafold/Screens/InGamePause/InGamePause.atr", "");
    world.SetHistory({{"FrontEnd.hst", {3, 3, 3, 3, 3, 0}}});
    player = world.AddPlayer({0, 0, 0});
    player->OpenPauseMenu(0);
    EXPECT_TRUE(Requested());
    EXPECT_EQ(world.HistoryValue("FrontEnd.hst", 4), 0);
}

TEST_F(PlayerCommandsPause, WithoutThePauseScreenNothingHappensButALogLine)
{
    Start(false);
    // The log is captured from before the call, and the message must appear exactly once, with the
    // full path of the screen that was looked for. Item 4 keeps its 3, so the history is not
    // touched when the screen is absent.
    WorldTest::LogLines log;
    player->OpenPauseMenu(0);
    EXPECT_FALSE(Requested());
    EXPECT_EQ(world.HistoryValue("FrontEnd.hst", 4), 3);
    EXPECT_EQ(
        log.Count(
            "Player: no pause screen '$/Data/Levels/U_Zentrafold/Screens/InGamePause/InGamePause.atr'\n"),
        1);
}

} // namespace
