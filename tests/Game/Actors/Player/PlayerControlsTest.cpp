// The player's controls: the 31 default bindings and their remapped getters,
// the 34 rows built from them, the control set-up of "ControlSetup.hst" (and
// "MultiPlayerJoin.hst"), and the rows as the pad drives them.
#include <gtest/gtest.h>

#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Weapons/Base/WeaponWheelDisplay.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"

using PlayerTest::ControlSetup;
using PlayerTest::PlayerWorld;

namespace {

using Press = void (Player::*)(float, float);
using Release = void (Player::*)(float);

// The parameter type Press picks the overload that takes two floats, should the name have others.
// The cast then turns the Player member pointer into the type a row stores, so both sides of a
// comparison in the table test have one type.
ActionPressFunction P(Press press)
{
    return static_cast<ActionPressFunction>(press);
}

// Release handlers take one float where press and hold handlers take two, hence a cast of their
// own.
ActionReleaseFunction R(Release release)
{
    return static_cast<ActionReleaseFunction>(release);
}

// Holds one world and the player under test. Start fills player, and a test that adds its own
// player must set the pointer itself before it calls Row.
class PlayerControls : public ::testing::Test {
protected:
    // The history has to be in place before AddPlayer, because the level start reads the control
    // set-up while the player is being added. The default files give layout 1 + 2 = 3 on foot and
    // 2 + 2 = 4 in a flight game, with both look speeds at 5.
    Player* Start(const std::map<std::string, PlayerTest::HistoryValues>& files
        = {{"ControlSetup.hst", ControlSetup(1, 2, 0, 0, 0, 5, 5)}})
    {
        world.SetHistory(files);
        return player = world.AddPlayer({0, 0, 0});
    }
    // Asks the player's map anew at each call, so after LoadControlSetup has installed another
    // table it reports the new rows. Don't keep the reference over a rebuild.
    const ActionRowState& Row(int i) { return player->GetActionMap().State(i); }

    PlayerWorld world;
    Player* player = nullptr;
};

// A multiplayer player: its layout comes from the join file.
class MultiplayerPlayer : public Player {
public:
    using Player::Player;
    // Sends LoadControlSetup to the join file first; the single player's value is used when that
    // file is absent.
    bool IsMultiplayer() override { return true; }
};

// The getter numbers and the entry numbers part ways after 11: getter 12 gives entry 17, getter 24
// goes back to entry 12. Code that asks for a binding has to know which of the two numberings it
// holds.
TEST(PlayerControlBindings, DefaultsAndTheRemappedGetters)
{
    ControlBindings bindings;
    EXPECT_EQ(bindings.Layout(), 0);
    // Entries 3 to 9 and 16 repeat their held mask as the value mask; the others have value mask
    // 0. Several masks occur twice, such as 0x400000 in entries 4 and 23 and 0x40 in entries 0 and
    // 25, and that is how one button comes to drive two rows. Entries 12 to 15, 29 and 30 need no
    // button at all.
    struct {
        int entry;
        uint32_t held;
        uint32_t value;
        int32_t valueAxis;
    } const defaults[] = {
        {0, 0x40, 0, 2},
        {1, 0x100, 0, 2},
        {2, 0x80, 0, 2},
        {3, 0x4, 0x4, 2},
        {4, 0x400000, 0x400000, 2},
        {5, 0x800000, 0x800000, 2},
        {6, 0x100000, 0x100000, 2},
        {7, 0x200000, 0x200000, 2},
        {8, 0x1, 0x1, 2},
        {9, 0x2, 0x2, 2},
        {10, 0x10, 0, 2},
        {11, 0x20, 0, 2},
        {12, 0, 0, 1},
        {13, 0, 0, 2},
        {14, 0, 0, 2},
        {15, 0, 0, 0},
        {16, 0x80000, 0x80000, 2},
        {17, 0x200, 0, 2},
        {18, 0x400, 0, 2},
        {19, 0x800, 0, 2},
        {20, 0x1000, 0, 2},
        {21, 0x2000, 0, 2},
        {22, 0x4000, 0, 2},
        {23, 0x400000, 0, 2},
        {24, 0x800000, 0, 2},
        {25, 0x40, 0, 2},
        {26, 0x80, 0, 2},
        {27, 0x1000000, 0, 2},
        {28, 0x1000000, 0, 2},
        {29, 0, 0, 2},
        {30, 0, 0, 2},
    };
    for (const auto& d : defaults) {
        const InputBinding& e = bindings.Entry(d.entry);
        EXPECT_EQ(e.heldMask, d.held) << d.entry;
        EXPECT_EQ(e.valueMask, d.value) << d.entry;
        EXPECT_EQ(e.valueAxis, d.valueAxis) << d.entry;
        EXPECT_EQ(e.excludedMask, 0u) << d.entry;
        EXPECT_EQ(e.triggerAxis, 2) << d.entry;
    }
    // The index is the getter's number and the value is the entry it must return. Addresses are
    // compared, so a getter that returned a copy or an equal entry elsewhere would fail.
    const int entryOfGetter[31] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25,
        26, 27, 28, 12, 13, 14, 15, 16, 29, 30};
    for (int n = 0; n < 31; ++n)
        EXPECT_EQ(bindings.GetBinding(n), &bindings.Entry(entryOfGetter[n])) << n;
    // One past the last binding gives null instead of reading beyond the entries.
    EXPECT_EQ(bindings.GetBinding(31), nullptr);
    EXPECT_EQ(bindings.GetBinding13(), &bindings.Entry(18));
    EXPECT_EQ(bindings.GetBinding28(), &bindings.Entry(16));
}

// Starts a player with the default set-up and compares a sample of 16 rows with the bindings and
// handlers they must carry. The rows listed up to 27 have the mask of the getter with the same
// number: row 12 needs 0x200, which is GetBinding(12), entry 17. Rows 28 and 30 use the masks of
// entries 3 and 9 again for swimming, and row 31 takes entry 16.
TEST_F(PlayerControls, LevelStartBuildsThe34RowsOverTheDefaults)
{
    Start();
    const ActionRow* rows = player->GetActionRows();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(player->GetActionMap().Table(), rows);
    EXPECT_EQ(player->GetActionMap().Count(), 34);
    // A null handler is part of the expectation. A row with only a press handler acts once when it
    // becomes active, while one with the same function for press and hold, such as 24 or 28, goes
    // on acting as long as it stays active.
    struct {
        int row;
        uint32_t held;
        uint32_t axis;
        ActionPressFunction press;
        ActionPressFunction hold;
        ActionReleaseFunction release;
        int32_t code;
    } const table[] = {
        {0, 0x40, 2, P(&Player::OnFirePressed), P(&Player::OnFireHeld), R(&Player::OnFireReleased), 1},
        {3, 0x4, 2, P(&Player::RowJumpOnLand), nullptr, nullptr, 0},
        {7, 0x200000, 2, P(&Player::OnMoveBackPressed), P(&Player::OnMoveBackButton),
            R(&Player::OnMoveBackReleased), -1},
        {8, 0x1, 2, P(&Player::RowCrouchOnLand), nullptr, R(&Player::OnCrouchReleased), 8},
        {12, 0x200, 2, P(&Player::OnSelectMeleeWeapon), nullptr, nullptr, -1},
        {17, 0x4000, 2, P(&Player::OnSelectSpecialWeapon), nullptr, nullptr, -1},
        {18, 0x400000, 2, P(&Player::OnBankLeftPressed), nullptr, R(&Player::OnBankReleased), 11},
        {21, 0x80, 2, nullptr, P(&Player::RowFlightMissile), nullptr, 14},
        {22, 0x1000000, 2, nullptr, P(&Player::RowFlightGun), nullptr, 13},
        {24, 0, 1, P(&Player::RowLookUp), P(&Player::RowLookUp), nullptr, -1},
        {27, 0, 0, P(&Player::OnLookRightValue), P(&Player::OnLookRightValue),
            R(&Player::OnLookHorizontalReleased), -1},
        {28, 0x4, 2, P(&Player::RowSwimUp), P(&Player::RowSwimUp), R(&Player::RowSwimUpReleased), -1},
        {30, 0x2, 2, P(&Player::RowSwimDown), P(&Player::RowSwimDown), R(&Player::RowSwimDownReleased), -1},
        {31, 0x80000, 2, nullptr, nullptr, R(&Player::OpenPauseMenu), -1},
        {32, 0, 2, P(&Player::OnPreviousWeapon), nullptr, nullptr, -1},
        {33, 0, 2, P(&Player::OnNextWeapon), nullptr, nullptr, -1},
    };
    for (const auto& t : table) {
        const ActionRow& row = rows[t.row];
        EXPECT_EQ(row.requiredMask, t.held) << t.row;
        EXPECT_EQ(row.valueAxis, t.axis) << t.row;
        EXPECT_EQ(row.press.function, t.press) << t.row;
        EXPECT_EQ(row.hold.function, t.hold) << t.row;
        EXPECT_EQ(row.release.function, t.release) << t.row;
        EXPECT_EQ(row.idle.function, nullptr) << t.row;
        EXPECT_EQ(row.press.adjustment, 0) << t.row;
        EXPECT_EQ(row.activeField, 0) << t.row;
        EXPECT_EQ(row.valueField, 0) << t.row;
        EXPECT_EQ(row.code, t.code) << t.row;
    }
}

// The layout number is the file's value plus 2, so 1 gives 3 and, once the flight flag is set, 4
// gives 6. The number reaches the settings, but the rows are built from the same bindings whatever
// it is.
TEST_F(PlayerControls, TheLayoutComesFromItsValueAndChangesNoRow)
{
    // Single player: value 40 + 2; in a flight game value 41 + 2.
    Start({{"ControlSetup.hst", ControlSetup(1, 4, 1, 1, 1, 2, 3)}});
    EXPECT_EQ(player->GetWeaponState()->layout, 3);
    EXPECT_EQ(PlayerGame::ControlLayout(), 3);
    // A copy and not a pointer, because LoadControlSetup installs a new table and the old rows
    // need not outlive the call.
    std::vector<ActionRow> first(player->GetActionRows(), player->GetActionRows() + 34);
    // The flag alone changes nothing in the player; the layout follows when LoadControlSetup reads
    // the files again.
    PlayerGame::SetFlightGame(true);
    player->LoadControlSetup();
    EXPECT_EQ(player->GetWeaponState()->layout, 6);
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(player->GetActionRows()[i].requiredMask, first[size_t(i)].requiredMask) << i;
        EXPECT_EQ(player->GetActionRows()[i].press.function, first[size_t(i)].press.function) << i;
    }
    // The other options.
    const PlayerSettings& s = *player->GetWeaponState();
    EXPECT_EQ(s.springLook, 1);
    EXPECT_EQ(PlayerGame::SpringLook(), 1);
    EXPECT_EQ(s.invertLook, 1);
    EXPECT_EQ(s.lookSensitivityHorizontal, 2);
    EXPECT_EQ(s.lookSensitivityVertical, 3);
    ControllerState* controllers = PlayerGame::Controllers();
    ASSERT_NE(controllers, nullptr);
    EXPECT_TRUE(controllers->maskA & 1u);
    EXPECT_FALSE(controllers->maskC & 1u); // value 44 not 0 clears the pad's bit
}

// Each pad has three values in the join file, and the layout is the first of them. With {7, 0, 0,
// 5}, pad 0 reads value 0 and gets 7 + 2 = 9, and pad 1 reads value 3 and gets 5 + 2 = 7.
TEST_F(PlayerControls, AMultiplayerPlayerTakesItsPadsJoinValue)
{
    world.SetHistory(
        {{"ControlSetup.hst", ControlSetup(1, 4, 0, 0, 0, 5, 5)}, {"MultiPlayerJoin.hst", {7, 0, 0, 5}}});
    // The join file is set before this call, since adding the player already loads the controls
    // once.
    auto* mp = world.AddPlayer<MultiplayerPlayer>({0, 0, 0});
    EXPECT_EQ(mp->GetWeaponState()->layout, 7 + 2); // value 3 x pad 0
    int32_t pad = 1;
    // The pad has to be assigned before the reload, because its index chooses which join value is
    // read.
    mp->AssignPad(&pad);
    mp->LoadControlSetup();
    EXPECT_EQ(mp->GetWeaponState()->layout, 5 + 2); // value 3
    // Without the join file: the single player's layout.
    world.SetHistory({{"ControlSetup.hst", ControlSetup(1, 4, 0, 0, 0, 5, 5)}});
    mp->LoadControlSetup();
    EXPECT_EQ(mp->GetWeaponState()->layout, 1 + 2);
}

// Without the file (missing, or left out as damaged) the pad still plays:
// the sample's set-up, the first layout and look speeds 5.
TEST_F(PlayerControls, WithoutControlSetupThePadPlaysTheSampleSetUp)
{
    // Another history file is present, so this is the case of one missing file and not of an empty
    // history. The layout is then 0 + 2 = 2.
    Start({{"FrontEnd.hst", {0, 0, 0, 0, 0, 0}}});
    EXPECT_NE(player->GetActionRows(), nullptr);
    EXPECT_NE(player->GetControlBindings(), nullptr);
    EXPECT_GT(player->GetActionMap().Count(), 0);
    const PlayerSettings& s = *player->GetWeaponState();
    EXPECT_EQ(s.layout, 2);
    EXPECT_EQ(s.springLook, 0);
    EXPECT_EQ(s.invertLook, 0);
    EXPECT_EQ(s.lookSensitivityHorizontal, 5);
    EXPECT_EQ(s.lookSensitivityVertical, 5);
    ControllerState* controllers = PlayerGame::Controllers();
    ASSERT_NE(controllers, nullptr);
    EXPECT_TRUE(controllers->maskA & 1u) << "the pad is read";
}

// Null is a valid argument and means no controls: the bindings pointer and the row count must both
// go, so that no evaluation runs rows whose bindings are no longer there.
TEST_F(PlayerControls, NullBindingsClearTheMap)
{
    Start();
    player->BuildActionMap(nullptr);
    EXPECT_EQ(player->GetControlBindings(), nullptr);
    EXPECT_EQ(player->GetActionMap().Count(), 0);
}

// A required mask of 0 is met by whatever the pad holds, so these rows turn active at the first
// evaluation and stay so. The look rows also have a hold handler and follow the stick frame by
// frame; rows 32 and 33 have only a press handler and therefore act once after the table is
// installed.
TEST_F(PlayerControls, RowsWithoutButtonsRunEveryEvaluation)
{
    Start();
    WeaponWheelDisplay wheel;
    player->GetInventory().SetWheelDisplay(&wheel);
    // No buttons, stick at x = -0.4 and y = 0.7. The values arrive with their sign in the Right
    // and Up inputs, so a push to the left is -0.4 in kLookRight and kLookLeft stays 0.
    world.Pad(0, -0.4f, 0.7f);
    world.Step();
    for (int row : {24, 25, 26, 27, 32, 33})
        EXPECT_TRUE(Row(row).active && Row(row).changed) << row;
    // Rows 32 and 33 stepped the wheel back once and forward once.
    EXPECT_EQ(player->GetInventory().m_steps, 0);
    // Set to 0.2 s, then counted down by the inventory's update of the frame.
    EXPECT_FLOAT_EQ(player->GetInventory().m_stepTimer, 0.2f - 1.0f / 60.0f);
    EXPECT_EQ(player->m_lookInput[Player::kLookUp], 0.7f);
    EXPECT_EQ(player->m_lookInput[Player::kLookRight], -0.4f);
    EXPECT_EQ(player->m_lookInput[Player::kLookDown], 0.0f);
    EXPECT_EQ(player->m_lookInput[Player::kLookLeft], 0.0f);
    // Cleared by hand so that another wheel step in the next frame would show up as a timer above
    // 0.
    player->GetInventory().m_stepTimer = 0.0f;
    world.Pad(0, 0.0f, 0.0f);
    world.Step();
    EXPECT_TRUE(Row(32).active && !Row(32).changed);
    EXPECT_EQ(player->GetInventory().m_stepTimer, 0.0f); // pressed once, not held
    EXPECT_EQ(player->m_lookInput[Player::kLookUp], 0.0f);
    EXPECT_EQ(player->m_lookInput[Player::kLookRight], 0.0f);
    // The wheel is a local of this test and the player lives on in the fixture, so the inventory
    // must let go of it before it is destroyed.
    player->GetInventory().SetWheelDisplay(nullptr);
}

// Presses each button in turn and expects both of its rows to become active. Which of the two has
// an effect is decided in the handlers, by the state the player is in, and not by the map.
TEST_F(PlayerControls, OneButtonDrivesTwoRows)
{
    Start();
    world.Step();
    struct {
        uint32_t button;
        int rowA;
        int rowB;
    } const pairs[] = {
        {kPadJump, 3, 28},
        {0x1, 8, 29},
        {kPadDuck, 9, 30},
        {kPadMoveLeft, 4, 18},
        {kPadMoveRight, 5, 19},
        {kPadPrimaryFire, 0, 20},
        {kPadSecondaryFire, 2, 21},
        {kPadFlyMode, 22, 23},
    };
    for (const auto& p : pairs) {
        world.Pad(p.button);
        world.Step();
        EXPECT_TRUE(Row(p.rowA).active) << p.button;
        EXPECT_TRUE(Row(p.rowB).active) << p.button;
        // A frame with nothing held lets both rows go inactive, so the next pair starts from a
        // real press.
        world.Pad(0);
        world.Step();
    }
    // On land the jump button does not swim; in water it swims up and not down.
    world.Pad(kPadJump);
    world.Step();
    EXPECT_EQ(player->m_velocityRequest.y, 0.0f);
    world.Pad(0);
    world.Step();
    // The state is set directly, without any water in the world; the state is what RowSwimUp goes
    // by. Upward is negative in this velocity request, hence -11.
    player->SetMode0(Player::kWaterSurfaceIdle);
    world.Pad(kPadJump);
    world.Step();
    // The surface state's update has turned it by the view's small pitch since.
    EXPECT_NEAR(player->m_velocityRequest.y, -11.0f, 0.01f);
}

// Guards a rebuild while a button is down. The new rows have no memory of the press, so the button
// neither fires again nor sends a release, and the movement input keeps the 1.0 it had until the
// button goes up and down once more.
TEST_F(PlayerControls, AButtonHeldBeforeTheMapWasInstalledWaitsForAPress)
{
    Start();
    world.Pad(kPadMoveForward);
    world.Step();
    EXPECT_TRUE(Row(6).active);
    player->LoadControlSetup(); // a new table: every row starts inactive
    world.Step();
    EXPECT_FALSE(Row(6).active);
    EXPECT_EQ(player->m_moveInput[Player::kMoveForward], 1.0f); // no release either
    // The release needs an evaluation of its own; without this frame the button would just look
    // held on and row 6 would stay inactive.
    world.Pad(0);
    world.Step();
    world.Pad(kPadMoveForward);
    world.Step();
    EXPECT_TRUE(Row(6).active);
}

// A player whose fire button reloads its controls, and then reads the row
// that called it.
class ReloadingPlayer : public Player {
public:
    using Player::Player;
    // Runs inside the evaluation of the very table it replaces. The old pointer is fetched first
    // because GetActionRows returns the new table after the reload, and the old rows are then read
    // to prove that they are still in memory.
    void OnFirePressed(float, float) override
    {
        const ActionRow* old = GetActionRows();
        LoadControlSetup();
        ++reloads;
        // The row that is running still holds its bindings and handlers.
        seenMask = old[0].requiredMask;
        seenPress = old[0].press.function;
    }
    // The starting values differ from what the test expects, so a handler that never ran can't
    // pass for one that did.
    int reloads = 0;
    uint32_t seenMask = 0;
    ActionPressFunction seenPress = nullptr;
};

// One press must give exactly one reload. If the evaluation went on into the new table with the
// fire button still down, the handler could start itself again, and if the old rows were freed at
// once, the loop would go on reading freed memory.
TEST_F(PlayerControls, ARebuildFromAHandlerFreesTheOldRowsOnlyAfterTheEvaluation)
{
    world.SetHistory({{"ControlSetup.hst", ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
    auto* reloading = world.AddPlayer<ReloadingPlayer>({0, 0, 0});
    // Row looks at the fixture's player, so it has to point at this one.
    player = reloading;
    world.Step();
    world.Pad(kPadPrimaryFire);
    world.Step();
    EXPECT_EQ(reloading->reloads, 1);
    EXPECT_EQ(reloading->seenMask, kPadPrimaryFire);
    EXPECT_NE(reloading->seenPress, nullptr);
    // The evaluation stopped at the new table; the rows start afresh.
    EXPECT_FALSE(Row(0).active);
    // The button is still held here. The count stays at 1 because a held button does not count as
    // a press for rows that were just built.
    world.Step();
    EXPECT_EQ(reloading->reloads, 1);
}

// Death stops the evaluation itself: the row does not even become active, and so the movement
// input stays 0 with the button down.
TEST_F(PlayerControls, ADeadPlayerGetsNoHandlers)
{
    Start();
    player->SetMode0(Player::kDead);
    world.Pad(kPadMoveLeft);
    world.Step();
    EXPECT_FALSE(Row(4).active);
    EXPECT_EQ(player->m_moveInput[Player::kMoveLeft], 0.0f);
}

} // namespace
