// The player's controls: the 34 action rows built from its bindings, the
// control set-up read from the history, and the handlers of the rows that
// pass the move, look, jump, crouch and swim inputs on to the commands.
#include <new>

#include "App/Input/ControllerState.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Simulation/Motion/SpeedRamps.h"

namespace {

using Press = void (Player::*)(float, float);
using Release = void (Player::*)(float);

// One row of the map: the getter whose binding it copies, its handlers and
// its code.
struct RowRecipe {
    // Index handed to ControlBindings::GetBinding. Getters 3, 8 and 9 each serve two rows, a land
    // row and a swim row, so one button does a different job in each medium.
    int getter;
    // A null press, hold or release means the row does nothing at that moment; the null is carried
    // into the built row unchanged.
    Press press;
    Press hold;
    Release release;
    int32_t code;
};

// The array size is kActionRowCount, so one recipe too many does not compile, but one too few
// leaves a zeroed row at the end: getter 0 with no handlers. Keep the count and the list in step.
// The land rows of getters 3, 8 and 9 test for not being in water and their swim rows for being in
// it, so a shared press takes effect in one of the two. The release of the crouch rows has no such
// test and is passed on even if the player has entered water since the press.
const RowRecipe* Recipes()
{
    static const RowRecipe rows[Player::kActionRowCount] = {
        {0, &Player::OnFirePressed, &Player::OnFireHeld, &Player::OnFireReleased, 1},
        {1, &Player::OnZoomPressed, &Player::OnZoomHeld, &Player::OnZoomReleased, 2},
        {2, &Player::OnSecondaryFirePressed, &Player::OnSecondaryFireHeld, &Player::OnSecondaryFireReleased,
            2},
        {3, &Player::RowJumpOnLand, nullptr, nullptr, 0},
        {4, &Player::OnMoveLeftPressed, &Player::OnMoveLeftHeld, &Player::OnMoveLeftReleased, 3},
        {5, &Player::OnMoveRightPressed, &Player::OnMoveRightHeld, &Player::OnMoveRightReleased, 4},
        {6, &Player::OnMoveForwardPressed, &Player::OnMoveForwardHeld, &Player::OnMoveForwardReleased, -1},
        {7, &Player::OnMoveBackPressed, &Player::OnMoveBackButton, &Player::OnMoveBackReleased, -1},
        {8, &Player::RowCrouchOnLand, nullptr, &Player::OnCrouchReleased, 8},
        {9, &Player::RowCrouchOnLand, nullptr, &Player::OnCrouchReleased, 8},
        {10, &Player::OnNextWeapon, nullptr, nullptr, -1},
        {11, &Player::OnPreviousWeapon, nullptr, nullptr, -1},
        {12, &Player::OnSelectMeleeWeapon, nullptr, nullptr, -1},
        {13, &Player::OnSelectBowWeapon, nullptr, nullptr, -1},
        {14, &Player::OnSelectBasicWeapon, nullptr, nullptr, -1},
        {15, &Player::OnSelectThrownWeapon, nullptr, nullptr, -1},
        {16, &Player::OnSelectHeavyWeapon, nullptr, nullptr, -1},
        {17, &Player::OnSelectSpecialWeapon, nullptr, nullptr, -1},
        {18, &Player::OnBankLeftPressed, nullptr, &Player::OnBankReleased, 11},
        {19, &Player::OnBankRightPressed, nullptr, &Player::OnBankReleased, 12},
        {20, nullptr, &Player::RowFlightGun, nullptr, 13},
        {21, nullptr, &Player::RowFlightMissile, nullptr, 14},
        {22, nullptr, &Player::RowFlightGun, nullptr, 13},
        {23, nullptr, &Player::RowFlightMissile, nullptr, 14},
        {24, &Player::RowLookUp, &Player::RowLookUp, nullptr, -1},
        {25, &Player::RowLookDown, &Player::RowLookDown, nullptr, -1},
        {26, &Player::OnLookLeftValue, &Player::OnLookLeftValue, &Player::OnLookHorizontalReleased, -1},
        {27, &Player::OnLookRightValue, &Player::OnLookRightValue, &Player::OnLookHorizontalReleased, -1},
        {3, &Player::RowSwimUp, &Player::RowSwimUp, &Player::RowSwimUpReleased, -1},
        {8, &Player::RowSwimDown, &Player::RowSwimDown, &Player::RowSwimDownReleased, -1},
        {9, &Player::RowSwimDown, &Player::RowSwimDown, &Player::RowSwimDownReleased, -1},
        {28, nullptr, nullptr, &Player::OpenPauseMenu, -1},
        {29, &Player::OnPreviousWeapon, nullptr, nullptr, -1},
        {30, &Player::OnNextWeapon, nullptr, nullptr, -1},
    };
    return rows;
}

// A move command goes to the handler of the player's medium: the swimming
// one in water, else the climbing one while climbing, else the on-foot one.
template <class Handler, class... Values>
void ByMedium(Player& player, Handler swim, Handler climb, Handler foot, Values... values)
{
    // Water wins when the player is both in water and climbing. Handler is deduced from all three
    // arguments at once, so the three handlers of a call must have the same signature.
    const Handler handler = player.IsInWater() ? swim : player.IsClimbing() ? climb : foot;
    (player.*handler)(values...);
}

// The held left, right and back ask about climbing first.
template <class Handler, class... Values>
void ByMediumClimbingFirst(Player& player, Handler swim, Handler climb, Handler foot, Values... values)
{
    // The same choice with the first two tests swapped: a player both climbing and in water gets
    // the climbing handler here, where ByMedium would pick the swimming one.
    const Handler handler = player.IsClimbing() ? climb : player.IsInWater() ? swim : foot;
    (player.*handler)(values...);
}

} // namespace

// ---- The action map ----

void Player::BuildActionMap(ControlBindings* bindings)
{
    // Null takes the controls away: the bindings are retired and the map is left with an empty
    // table. m_actionRows still owns the last array, which the next successful build picks up as
    // the previous one.
    if (!bindings) {
        RetireBindings(m_bindings);
        m_bindings = nullptr;
        m_actionMap.SetActionTable(nullptr, 0);
        return;
    }
    // The new rows are made in full before anything in use is touched, so a failed allocation
    // leaves the old map working.
    ActionRow* rows = new (std::nothrow) ActionRow[kActionRowCount];
    if (!rows) {
        // This method owns the bindings from the moment it is called, so it must free them when it
        // cannot install them.
        delete bindings;
        return;
    }
    const RowRecipe* recipes = Recipes();
    for (int i = 0; i < kActionRowCount; ++i) {
        const RowRecipe& recipe = recipes[i];
        // The result is read without a test, so a getter index in the recipes must be one that the
        // bindings know. The masks and axes are copied, which leaves the row with no pointer into
        // the bindings.
        const InputBinding* binding = bindings->GetBinding(recipe.getter);
        ActionRow& row = rows[i];
        row.requiredMask = binding->heldMask;
        row.excludedMask = binding->excludedMask;
        row.triggerAxis = uint32_t(binding->triggerAxis);
        row.countedMask = binding->valueMask;
        row.valueAxis = uint32_t(binding->valueAxis);
        // A null recipe handler stays null through the cast. The three handlers are member
        // functions of Player, so the table must only be run on a Player.
        row.press = ActionPressHandler {static_cast<ActionPressFunction>(recipe.press), 0};
        row.hold = ActionPressHandler {static_cast<ActionPressFunction>(recipe.hold), 0};
        row.release = ActionReleaseHandler {static_cast<ActionReleaseFunction>(recipe.release), 0};
        row.idle = ActionReleaseHandler {};
        row.activeField = 0;
        row.valueField = 0;
        row.code = recipe.code;
    }
    // The order matters: the map gets the new table first and only then is the old array let go,
    // so the map does not point at freed rows.
    ActionRow* previous = m_actionRows;
    m_actionRows = rows;
    m_actionMap.SetActionTable(rows, kActionRowCount);
    // An evaluation that is running still holds what it was given: what it
    // replaces is freed once it has returned.
    if (previous) {
        if (m_evaluating)
            m_retiredRows.push_back(previous);
        else
            delete[] previous;
    }
    // The replaced bindings follow the same rule as the rows, then the new set takes their place
    // and is owned by m_bindings.
    RetireBindings(m_bindings);
    m_bindings = bindings;
}

// Frees a set of bindings, or parks it in m_retiredBindings while an evaluation runs. Null is
// accepted. The pointer passed in is dead afterwards, so both callers overwrite m_bindings
// straight away.
void Player::RetireBindings(ControlBindings* bindings)
{
    if (!bindings)
        return;
    if (m_evaluating)
        m_retiredBindings.push_back(bindings);
    else
        delete bindings;
}

// Frees what BuildActionMap and RetireBindings parked. It must not run before the evaluation has
// returned, since that may still be reading the parked rows. The lists are cleared, so a second
// call finds nothing to free twice.
void Player::FreeReplacedControls()
{
    for (ActionRow* rows : m_retiredRows)
        delete[] rows;
    m_retiredRows.clear();
    for (ControlBindings* bindings : m_retiredBindings)
        delete bindings;
    m_retiredBindings.clear();
}

void Player::LoadControlSetup()
{
    // Without the file (missing, or left out as damaged) the pad plays on
    // the sample's set-up: the first layout, look speeds 5.
    HistoryFile* setup = PlayerGame::FindHistory("ControlSetup.hst");
    // The fallback covers a missing file only. When the file is there, the result is whatever
    // HistoryValue gives for the item.
    auto value = [setup](int32_t item, int32_t fallback) {
        return setup ? PlayerGame::HistoryValue(setup, item) : fallback;
    };
    // An attached controller decides the port; m_padIndex stands in when there is none. The same
    // number picks the player's entry in the join file below.
    const int32_t pad = controller ? controller->port : m_padIndex;
    ControllerState* controllers = PlayerGame::Controllers();
    if (controllers)
        controllers->SetMaskBit(pad, true);
    int32_t layout;
    // The join file holds the layout of a pad at three times its number: pad 0 reads item 0 and
    // pad 2 reads item 6. A single player does not look for it.
    HistoryFile* join = IsMultiplayer() ? PlayerGame::FindHistory("MultiPlayerJoin.hst") : nullptr;
    if (join)
        layout = PlayerGame::HistoryValue(join, 3 * pad);
    else
        // A multiplayer player without its join file takes the single player's layout.
        layout = value(PlayerGame::FlightGame() ? 41 : 40, 0);
    // The stored layout counts from 0 while the bindings are asked for by a number two higher, so
    // layout 0 creates set 2 and layout 1 creates set 3.
    m_settings.CreateControlBindings(layout + 2);
    // Any nonzero item counts as on and is brought down to 1. Spring look is kept twice, in this
    // player's settings and in PlayerGame, so a change has to reach both.
    const int32_t springLook = value(42, 0) != 0 ? 1 : 0;
    m_settings.springLook = springLook;
    PlayerGame::SetSpringLook(springLook);
    m_settings.invertLook = value(43, 0) != 0 ? 1 : 0;
    if (controllers)
        controllers->ClearFlagBitInverted(pad, value(44, 0) != 0);
    m_settings.lookSensitivityHorizontal = value(45, 5);
    m_settings.lookSensitivityVertical = value(46, 5);
}

// ---- The move handlers: the medium command of a move is the swimming
// one in water, else the climbing one while climbing, else the on-foot one.
// The held handlers of left, right and back ask about climbing first. ----

void Player::OnMoveLeftPressed(float t, float v)
{
    // A zero value is dropped before the store, so it neither clears the left input nor sends a
    // command. Clearing is the job of the release.
    if (v == 0.0f)
        return;
    m_moveInput[kMoveLeft] = v;
    ByMedium(
        *this, &Player::OnSwimLeftPressed, &Player::OnClimbLeftPressed, &Player::OnFootLeftPressed, t, v);
}

void Player::OnMoveLeftHeld(float t, float v)
{
    if (v == 0.0f)
        return;
    m_moveInput[kMoveLeft] = v;
    // Swimming has no separate held command for left: the pressed one is sent again with each new
    // value.
    ByMediumClimbingFirst(
        *this, &Player::OnSwimLeftPressed, &Player::OnClimbLeftHeld, &Player::OnFootLeftHeld, t, v);
}

// Both sides are cleared because the right row can also feed the left input, through its negative
// values.
void Player::OnMoveLeftReleased(float t)
{
    m_moveInput[kMoveLeft] = 0.0f;
    m_moveInput[kMoveRight] = 0.0f;
    ByMedium(
        *this, &Player::OnSwimSidewaysReleased, &Player::OnClimbLeftReleased, &Player::OnFootLeftReleased, t);
}

// The value may be signed. With v = -0.4 this becomes a left press of 0.4, so the left handlers
// only see the size of the push. Zero is not filtered here: it is stored and passed on as a right
// press.
void Player::OnMoveRightPressed(float t, float v)
{
    if (v < 0.0f) {
        OnMoveLeftPressed(t, -v);
        return;
    }
    m_moveInput[kMoveRight] = v;
    ByMedium(
        *this, &Player::OnSwimRightPressed, &Player::OnClimbRightPressed, &Player::OnFootRightPressed, t, v);
}

// Negative values are turned into a held left in the same way as for the press, so a stick axis
// bound to this row alone can move the player both ways.
void Player::OnMoveRightHeld(float t, float v)
{
    if (v < 0.0f) {
        OnMoveLeftHeld(t, -v);
        return;
    }
    m_moveInput[kMoveRight] = v;
    ByMediumClimbingFirst(
        *this, &Player::OnSwimRightPressed, &Player::OnClimbRightHeld, &Player::OnFootRightHeld, t, v);
}

void Player::OnMoveRightReleased(float t)
{
    // A positive left input means that the move ending here went left, so the left release has to
    // run. The test must come before the inputs are cleared, as they are the only record of the
    // side.
    if (m_moveInput[kMoveLeft] > 0.0f) {
        OnMoveLeftReleased(t);
        return;
    }
    m_moveInput[kMoveLeft] = 0.0f;
    m_moveInput[kMoveRight] = 0.0f;
    ByMedium(*this, &Player::OnSwimSidewaysReleased, &Player::OnClimbRightReleased,
        &Player::OnFootRightReleased, t);
}

void Player::OnMoveForwardPressed(float t, float v)
{
    if (v == 0.0f)
        return;
    // A new forward press cancels what is left of a backward move, so the two do not offset each
    // other when they are subtracted later.
    m_moveInput[kMoveBack] = 0.0f;
    m_moveInput[kMoveForward] = v;
    ByMedium(
        *this, &Player::OnSwimForwardPressed, &Player::OnClimbUpPressed, &Player::OnFootForwardPressed, t, v);
}

void Player::OnMoveForwardHeld(float t, float v)
{
    if (v == 0.0f)
        return;
    m_moveInput[kMoveForward] = v;
    // In flight the input is still stored, but no medium command is sent. The speed climbs toward
    // ptFrsdmax, and UpdateFlight uses it on its next frame.
    if (GetPlayerType() == kFlying) {
        // The forward button only speeds the flight up.
        m_flightSpeed = ApproachSpeed(m_flightSpeed, m_properties.ptFrsdacc, m_properties.ptFrsdmax, t);
        return;
    }
    ByMedium(*this, &Player::OnSwimForwardHeld, &Player::OnClimbUpHeld, &Player::OnFootForwardHeld, t, v);
}

void Player::OnMoveForwardReleased(float t)
{
    m_moveInput[kMoveBack] = 0.0f;
    m_moveInput[kMoveForward] = 0.0f;
    ByMedium(*this, &Player::OnSwimForwardReleased, &Player::OnClimbVerticalReleased,
        &Player::OnFootForwardReleased, t);
}

// Forward and back share a signed value as left and right do: v = -0.5 is a forward press of 0.5.
// In water the held swim command also serves as the press.
void Player::OnMoveBackPressed(float t, float v)
{
    if (v < 0.0f) {
        OnMoveForwardPressed(t, -v);
        return;
    }
    m_moveInput[kMoveForward] = 0.0f;
    m_moveInput[kMoveBack] = v;
    ByMedium(*this, &Player::OnSwimBackHeld, &Player::OnClimbDownPressed, &Player::OnFootBackPressed, t, v);
}

// A negative value is a held forward, in flight too, where it speeds the bird up. Other values
// slow the flight toward ptFrsdmin or go on to the medium's back command.
void Player::OnMoveBackButton(float t, float v)
{
    if (v < 0.0f) {
        OnMoveForwardHeld(t, -v);
        return;
    }
    m_moveInput[kMoveBack] = v;
    if (GetPlayerType() == kFlying) {
        m_flightSpeed = ::MoveToward(m_flightSpeed, m_properties.ptFrsdmin, m_properties.ptFrsdmax, t);
        return;
    }
    // A value this close to zero ends the move as a release would. The flight branch has returned
    // by now, so this applies off the bird only.
    if (v < 0.001f) {
        OnMoveBackReleased(t);
        return;
    }
    ByMediumClimbingFirst(
        *this, &Player::OnSwimBackHeld, &Player::OnClimbDownHeld, &Player::OnFootBackHeld, t, v);
}

// A stored forward input means that the back row was driving forward, through a negative value, so
// the forward release is sent instead. Otherwise both inputs are cleared and the back release
// follows.
void Player::OnMoveBackReleased(float t)
{
    if (m_moveInput[kMoveForward] > 0.0f) {
        OnMoveForwardReleased(t);
        return;
    }
    m_moveInput[kMoveBack] = 0.0f;
    m_moveInput[kMoveForward] = 0.0f;
    ByMedium(*this, &Player::OnSwimForwardReleased, &Player::OnClimbVerticalReleased,
        &Player::OnFootBackReleased, t);
}

// ---- The rows with a condition, a look value or the value 0 ----

void Player::RowJumpOnLand(float t, float v)
{
    if (!IsInWater())
        OnJumpPressed(t, v);
}

void Player::RowCrouchOnLand(float t, float v)
{
    if (!IsInWater())
        OnCrouchPressed(t, v);
}

void Player::RowSwimUp(float t, float v)
{
    if (IsInWater())
        OnSwimUpPressed(t, v);
}

void Player::RowSwimUpReleased(float t)
{
    if (IsInWater())
        OnSwimUpReleased(t);
}

void Player::RowSwimDown(float t, float v)
{
    if (IsInWater())
        OnSwimDownPressed(t, v);
}

void Player::RowSwimDownReleased(float t)
{
    if (IsInWater())
        OnSwimDownReleased(t);
}

// Only stores the value; the look code subtracts down from up later. Neither vertical look row has
// a release handler, so a value stays until the next press or hold writes over it.
void Player::RowLookUp(float, float v)
{
    m_lookInput[kLookUp] = v;
}

void Player::RowLookDown(float, float v)
{
    m_lookInput[kLookDown] = v;
}

// The button's own value is dropped and 0 is passed, so how hard it is pushed makes no difference
// to the gun. The missile row does the same.
void Player::RowFlightGun(float t, float)
{
    OnFlightGunHeld(t, 0.0f);
}

void Player::RowFlightMissile(float t, float)
{
    OnFlightMissileHeld(t, 0.0f);
}

// ---- The look handlers ----

void Player::OnLookLeftValue(float, float v)
{
    m_lookInput[kLookLeft] = v;
}

void Player::OnLookRightValue(float, float v)
{
    m_lookInput[kLookRight] = v;
}

// Serves both horizontal look rows, so letting go of either clears left and right together. The
// vertical inputs are left alone.
void Player::OnLookHorizontalReleased(float)
{
    m_lookInput[kLookLeft] = 0.0f;
    m_lookInput[kLookRight] = 0.0f;
}
