// The commands the player's action rows call: the weapon commands (the held
// weapon, else the steered guided device or the turret), the flight
// commands, the weapon choice, swimming, climbing, and the pause menu.
#include "App/Input/ControllerState.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponWheelDisplay.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

// Whether the pause screen's level file can be opened.
bool PauseScreenExists()
{
    char resolved[Game::kPathCapacity];
    return g_game && g_game->ResolvePath(Player::kPauseScreen, resolved) && g_fileHooks.Exists(resolved);
}

// The guided device the player steers in UsingGuidedDevice, else null.
GuidedDeviceObject* SteeredDevice(Player* player, const ActorRef& device)
{
    return player->GetCurrentStateIdOrZero() == Player::kUsingGuidedDevice
        ? AsGuidedDeviceObject(device.Get())
        : nullptr;
}

} // namespace

// ---- Weapon commands: nothing while flying; the held weapon while the
// state allows weapon commands; else the guided device or the turret. A
// command without a weapon, device or turret to take it does nothing. ----

void Player::OnFirePressed(float, float)
{
    if (GetPlayerType() == kFlying)
        return;
    if (IsModeFlagSet(kStateWeaponCommands)) {
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->Fire();
    } else if (GuidedDeviceObject* device = SteeredDevice(this, m_guidedDevice)) {
        device->TriggerUnlessGas();
    }
}

void Player::OnFireHeld(float, float)
{
    if (GetPlayerType() == kFlying)
        return;
    if (IsModeFlagSet(kStateWeaponCommands)) {
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->AltFire();
    }
    if (GetCurrentStateIdOrZero() == kUsingTurret)
        TryFireTurret();
}

void Player::OnFireReleased(float)
{
    if (GetPlayerType() == kFlying)
        return;
    if (IsModeFlagSet(kStateWeaponCommands)) {
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->FireRelease();
    } else if (GuidedDeviceObject* device = SteeredDevice(this, m_guidedDevice)) {
        device->ToggleGas();
    }
}

void Player::OnZoomPressed(float, float)
{
    // A flying player's zoom goes on to the weapon like anyone's.
    if (IsModeFlagSet(kStateWeaponCommands))
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->Zoom();
}

void Player::OnZoomHeld(float, float)
{
    if (GetPlayerType() != kFlying && IsModeFlagSet(kStateWeaponCommands))
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->Special2Press();
}

void Player::OnZoomReleased(float)
{
    if (GetPlayerType() != kFlying && IsModeFlagSet(kStateWeaponCommands))
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->Special2Release();
}

void Player::OnSecondaryFirePressed(float, float)
{
    if (GetPlayerType() == kFlying && GetHealth() > 0.0f) {
        SetMode0(kPteranadonFireGun);
        return;
    }
    if (IsModeFlagSet(kStateWeaponCommands)) {
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->CycleMode();
    } else if (GuidedDeviceObject* device = SteeredDevice(this, m_guidedDevice)) {
        device->CycleMode();
    }
}

void Player::OnSecondaryFireHeld(float, float)
{
    if (GetPlayerType() != kFlying && IsModeFlagSet(kStateWeaponCommands))
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->SpecialPress();
}

void Player::OnSecondaryFireReleased(float)
{
    if (GetPlayerType() != kFlying && IsModeFlagSet(kStateWeaponCommands))
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->SpecialRelease();
}

// ---- Flight commands ----

void Player::OnBankReleased(float)
{
    m_bankRequest = 0;
}

void Player::OnFlightGunHeld(float, float)
{
    if (GetPlayerType() != kFlying || !health || GetHealth() <= 0.0f)
        return;
    const float delay = m_properties.ptWeamgd;
    const bool rapid = m_lockOnDisplay && m_lockOnDisplay->m_rapidFireTime > 0.0f;
    if (m_gunTimer > delay || (rapid && m_gunTimer > delay * 0.5f))
        SetMode0(kPteranadonFireGun);
}

void Player::OnFlightMissileHeld(float, float)
{
    if (GetPlayerType() == kFlying && m_missileTimer > m_properties.ptWeamsd && GetHealth() > 0.0f)
        SetMode0(kPteranadonFireMissile);
}

// ---- The weapon choice: none in a flight game ----

namespace {

void StepWheel(WeaponInventory& inventory, int32_t step, int32_t inputBit)
{
    WeaponWheelDisplay* wheel = inventory.GetWheelDisplay();
    if (!wheel)
        return;
    if (!wheel->open) {
        inventory.m_steps += step;
        inventory.m_stepTimer = 0.2f;
    } else {
        const int32_t word = wheel->inputWord == -1 ? 0 : wheel->inputWord;
        wheel->inputWord = word | inputBit;
    }
}

// The pair's second type first when the first is held, else the first
// first; the first that may be selected.
void SelectPair(WeaponInventory& inventory, int32_t first, int32_t second)
{
    const int32_t order[2] = {inventory.GetCurrentType() == first ? second : first,
        inventory.GetCurrentType() == first ? first : second};
    for (int32_t type : order) {
        if (inventory.CanSelectType(type, 0)) {
            inventory.Select(type, 0);
            return;
        }
    }
}

} // namespace

void Player::OnNextWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        StepWheel(m_inventory, 1, WeaponWheelDisplay::kStepNext);
}

void Player::OnPreviousWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        StepWheel(m_inventory, -1, WeaponWheelDisplay::kStepPrevious);
}

void Player::OnSelectMeleeWeapon(float, float)
{
    if (PlayerGame::FlightGame() || m_inventory.GetCurrentType() == 1)
        return;
    if (m_inventory.CanSelectType(1, 0))
        m_inventory.Select(1, 0);
}

void Player::OnSelectBowWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        SelectPair(m_inventory, 2, 3);
}

void Player::OnSelectBasicWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        SelectPair(m_inventory, 5, 6);
}

void Player::OnSelectThrownWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        SelectPair(m_inventory, 4, 9);
}

void Player::OnSelectHeavyWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        SelectPair(m_inventory, 7, 8);
}

void Player::OnSelectSpecialWeapon(float, float)
{
    if (!PlayerGame::FlightGame())
        SelectPair(m_inventory, 10, 11);
}

// ---- The on-foot move commands: the on-foot states read the move values ----

void Player::OnFootLeftPressed(float, float) { }
void Player::OnFootLeftHeld(float, float) { }
void Player::OnFootLeftReleased(float) { }
void Player::OnFootRightPressed(float, float) { }
void Player::OnFootRightHeld(float, float) { }
void Player::OnFootRightReleased(float) { }
void Player::OnFootForwardPressed(float, float) { }
void Player::OnFootForwardHeld(float, float) { }
void Player::OnFootForwardReleased(float) { }
void Player::OnFootBackPressed(float, float) { }
void Player::OnFootBackHeld(float, float) { }
void Player::OnFootBackReleased(float) { }

// ---- Swimming: the requests the swimming states turn into motion ----

void Player::OnSwimForwardPressed(float, float x)
{
    m_swimBurstTimers[0] = m_swimBurstTimers[1] = 0.0f;
    m_velocityRequest.z = m_properties.swimSpeed * x;
}

void Player::OnSwimForwardReleased(float)
{
    m_velocityRequest.z = 0.0f;
}

void Player::OnSwimBackHeld(float, float x)
{
    m_velocityRequest.z = -(m_properties.swimSpeed * x * 0.5f);
}

void Player::OnSwimLeftPressed(float, float x)
{
    m_velocityRequest.x = -(m_properties.swimSpeed * 0.8f * x);
}

void Player::OnSwimSidewaysReleased(float)
{
    m_velocityRequest.x = 0.0f;
}

void Player::OnSwimRightPressed(float, float x)
{
    m_velocityRequest.x = m_properties.swimSpeed * 0.8f * x;
}

void Player::OnSwimUpPressed(float, float x)
{
    // Up at 11 units a second for a full press.
    m_velocityRequest.y = x * -11.0f;
}

void Player::OnSwimUpReleased(float)
{
    m_velocityRequest.y = 0.0f;
}

void Player::OnSwimDownPressed(float, float x)
{
    m_velocityRequest.y = x * 7.5f;
}

void Player::OnSwimDownReleased(float)
{
    if (IsInWater())
        m_velocityRequest.y = 0.0f;
}

// ---- Climbing: the direction code, the phases and their step marks ----

namespace {

// The phase runs with the hold time from its mark; the mark moves up each
// time the phase reaches 1.
void StepPhase(float holdTime, float& phase, float& mark)
{
    phase = holdTime - mark;
    if (phase >= 1.0f)
        mark = holdTime;
}

} // namespace

void Player::OnClimbUpPressed(float, float)
{
    m_climbStepMarks[1] = 0.0f;
    m_climbPhaseVertical = 0.0f;
    m_velocityRequest.z = 0.0f;
    m_climbDirection = 1;
}

void Player::OnClimbUpHeld(float t, float)
{
    m_climbDirection = 1;
    StepPhase(t, m_climbPhaseVertical, m_climbStepMarks[1]);
}

void Player::OnClimbVerticalReleased(float)
{
    m_climbStepMarks[1] = 0.0f;
    m_climbPhaseVertical = 0.0f;
    m_velocityRequest.y = 0.0f;
    m_climbDirection = 0;
}

void Player::OnClimbDownPressed(float, float)
{
    m_climbStepMarks[1] = 0.0f;
    m_climbPhaseVertical = 0.0f;
    m_velocityRequest.y = 0.0f;
    m_velocityRequest.z = 0.0f;
}

void Player::OnClimbDownHeld(float t, float)
{
    m_climbDirection = 2;
    StepPhase(t, m_climbPhaseVertical, m_climbStepMarks[1]);
}

void Player::OnClimbLeftPressed(float, float)
{
    m_climbStepMarks[0] = 0.0f;
    m_climbPhaseHorizontal = 0.0f;
    m_velocityRequest.x = 0.0f;
    m_velocityRequest.z = 0.0f;
    m_climbDirection = 3;
}

void Player::OnClimbLeftHeld(float t, float)
{
    m_climbDirection = 3;
    StepPhase(t, m_climbPhaseHorizontal, m_climbStepMarks[0]);
}

void Player::OnClimbLeftReleased(float)
{
    m_climbStepMarks[0] = 0.0f;
    m_climbPhaseHorizontal = 0.0f;
    m_velocityRequest.x = 0.0f;
    m_climbDirection = 0;
}

void Player::OnClimbRightPressed(float t, float v)
{
    OnClimbLeftPressed(t, v);
    m_climbDirection = 4;
}

void Player::OnClimbRightHeld(float t, float)
{
    m_climbDirection = 4;
    StepPhase(t, m_climbPhaseHorizontal, m_climbStepMarks[0]);
}

void Player::OnClimbRightReleased(float)
{
    // The horizontal phase is left as it is.
    m_climbStepMarks[0] = 0.0f;
    m_velocityRequest.x = 0.0f;
    m_climbDirection = 0;
}

// ---- The pause menu ----

void Player::OpenPauseMenu(float)
{
    HistoryFile* frontEnd = PlayerGame::FrontEndHistory();
    if (PlayerGame::CinemaRunning() || !PlayerGame::PauseAllowed() || !frontEnd
        || PlayerGame::HistoryValue(frontEnd, 5) != 0)
        return;
    // Without the pause level the request would leave a level that never
    // updates under a screen that never comes.
    if (!PauseScreenExists()) {
        LogPrintf("Player: no pause screen '%s'\n", kPauseScreen);
        return;
    }
    if (!IsMultiplayer()) {
        // The highest active pad is left as the pausing one.
        if (HistoryFile* setup = PlayerGame::FindHistory("ControlSetup.hst")) {
            ControllerState* controllers = PlayerGame::Controllers();
            for (int32_t pad = 0; pad < 4; ++pad)
                if (controllers && (controllers->maskA & (1u << pad)))
                    PlayerGame::SetHistoryValue(setup, 50, pad);
        }
        PlayerGame::SetHistoryValue(frontEnd, 4, 0);
    } else {
        PlayerGame::SetHistoryValue(frontEnd, 4, 1);
    }
    if (g_game)
        g_game->RequestLevel(kPauseScreen, 1, 0, nullptr);
}
