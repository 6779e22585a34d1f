// The multiplayer player's body states: the table chained before the
// player's, the choice of a state from the inputs, the state requests it
// turns aside, the animation ends and the flinch.
#include <gtest/gtest.h>

#include <cmath>

#include "../../Shell/Rules/MatchTestSupport.h"
#include "../Player/PlayerTestSupport.h"
#include "DMPlayerTestSupport.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

namespace {

using DMPlayerTest::Arena;
using MatchTest::Match;
using MatchTest::RecordingPlayer;

// A fluid volume around the origin, tall enough to hold the player's
// camera wherever the level start left it.
void AddDeepWater(Level* level)
{
    // The volume joins the level before it has a shape. Its box is added next, the bounding radius
    // is recomputed from that box, and the volume is switched on last, when its shape is complete.
    auto* volume = new Actor("water", "Volume", "");
    volume->category = Actor::kCategoryVolume;
    volume->SetPosition(Vec3 {0.0f, 0.0f, 0.0f});
    volume->GetFluidState()->density = 1.0f;
    Level::AddAndInitialiseActor(level, volume, nullptr);
    volume->collisionShapes = new CollisionShapeList();
    volume->collisionShapes->AddBox(Vec3 {20.0f, 400.0f, 20.0f});
    volume->UpdateBoundingRadius();
    volume->TurnOn();
}

// A running deathmatch with one player. The tests that loop over cases build a new Body for each,
// because the choice of a state depends on the state the player is already in and on input left in
// its fields.
struct Body {
    Body()
    {
        // The mode goes in before the player, so the player joins a match that already has its
        // rules.
        mode = match.Install(new ClassicDeathmatchMode);
        player = match.AddPlayer("body", {0.0f, 0.0f, 0.0f});
        // Idle is the common starting point. States such as the damaged one hold the choice back,
        // so a player left in one of them would spoil the expected ids.
        player->SetMode0(Player::kIdle);
    }

    // The match is declared first and so is built before the constructor body uses it. The two
    // pointers below are borrowed, and Body deletes neither.
    Match match;
    ClassicDeathmatchMode* mode = nullptr;
    RecordingPlayer* player = nullptr;
};

// Looks states up by name. A name that has rows in more than one table of the chain must give the
// first of them, so the expected ids depend on the order in which the tables are chained.
TEST(MultiplayerBodyStates, NamesFindTheFirstRowOfTheChain)
{
    Body body;
    const std::pair<const char*, int32_t> cases[] = {
        {"SwimForward", 130}, {"ClimbLeft", 117}, {"Idle", 1}, {"Run", 3}, {"Respawn", 151}, {"Dead", 150},
    };
    for (const auto& [name, id] : cases) {
        const ModeTableRow* row = body.player->FindMode(name);
        // This has to stop the test, because the next line reads through the row.
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->id, id) << name;
    }
    // A null name and an unknown one are both answered with false rather than a crash. The known
    // name then returns true and really changes the state, to the 110 that a crouched player
    // without a weapon also gets from ChooseAnimationState.
    EXPECT_FALSE(body.player->SetModeByName(nullptr, false));
    EXPECT_FALSE(body.player->SetModeByName("NoSuchState", false));
    EXPECT_TRUE(body.player->SetModeByName("CrouchIdle", false));
    EXPECT_EQ(body.player->GetCurrentStateIdOrZero(), 110);
}

TEST(MultiplayerBodyStates, RequestsTurnedAside)
{
    // One player serves the whole test, so the order of the steps matters: each request is made
    // from the state the previous step left behind.
    Body body;
    DMPlayer* player = body.player;
    player->SetModeByName0("HangClimb");
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), 121) << "the monkey bars instead";
    player->SetMode0(138);
    // The result is true although the state does not change. True therefore means that the request
    // was dealt with, not that the player is now in the requested state, and a caller who needs to
    // know must read the state id.
    EXPECT_TRUE(player->SetMode0(Player::kWaterSurfaceIdle));
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), 138) << "refused while diving in";
    player->SetMode0(115);
    EXPECT_TRUE(player->SetMode0(Player::kClimb));
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), 115) << "refused while climbing";
    // Back to idle first, so that the state which has to survive the request for 112 is a known
    // one and not the climbing state from the step before.
    player->SetMode0(Player::kIdle);
    player->SetMode0(112);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle) << "112 has no row: the state stays";
}

TEST(MultiplayerBodyStates, TheChoiceFollowsTheInputsWithoutAWeapon)
{
    struct Case {
        const char* what;
        // The order is that of the player's m_moveInput, since the loop below copies the four
        // values index by index.
        float move[4];  // left, right, forward, back
        uint32_t movement;
        bool alert;
        int32_t expected;
    };
    // The larger input decides the direction, and forward wins a tie: right 0.5 with forward 0.5
    // gives 59, the plain forward state, while right 0.6 with forward 0.5 gives 53. Crouching does
    // not change every direction in the same way: forward becomes 111, but back gives 60. Being
    // alert turns standing from 1 into 51 and forward from 59 into 71.
    const Case cases[] = {
        {"standing", {0, 0, 0, 0}, 0, false, 1},
        {"standing alert", {0, 0, 0, 0}, 0, true, 51},
        {"crouched", {0, 0, 0, 0}, Player::kCrouched, false, 110},
        {"forward", {0, 0, 1, 0}, 0, false, 59},
        {"forward alert", {0, 0, 1, 0}, 0, true, 71},
        {"diagonal, equal", {0, 0.5f, 0.5f, 0}, 0, false, 59},
        {"diagonal, right larger", {0, 0.6f, 0.5f, 0}, 0, false, 53},
        {"left", {0.7f, 0, 0, 0}, 0, false, 52},
        {"back crouched", {0, 0, 0, 1}, Player::kCrouched, false, 60},
        {"forward crouched", {0, 0, 1, 0}, Player::kCrouched, false, 111},
    };
    for (const Case& c : cases) {
        Body body;
        DMPlayer* player = body.player;
        for (int32_t i = 0; i < 4; ++i)
            player->m_moveInput[i] = c.move[i];
        player->m_movementFlags = c.movement;
        // Only the alert flag is set. The fire inputs keep their defaults, so no case here asks
        // for an attack.
        DMPlayer::BodyInputs inputs;
        inputs.alert = c.alert;
        EXPECT_EQ(player->ChooseAnimationState(inputs), c.expected) << c.what;
    }
}

// Gives the player a real weapon and checks that the chosen body state depends on the weapon's
// type and current state together with movement, turning, crouching and fire.
TEST(MultiplayerBodyStates, TheHeldWeaponPicksTheBodysAttackAndCarry)
{
    enum Input { kNone, kPressed, kHeld, kFired };
    struct Case {
        int32_t type;
        const char* code;
        int32_t weaponState;  // 0: as made
        int32_t move;         // a move input at 1, -1 none
        float lookRight;
        bool crouched;
        // One value stands for three separate flags of BodyInputs, so a case can set at most one
        // of them.
        Input fire;
        int32_t expected;
    };
    const int32_t forward = Player::kMoveForward;
    // The same input can lead to different states as the weapon's own state changes. A pressed
    // fire with the club gives 153 from the state it was made in, 154 from its state 9 and 57 from
    // its state 15. In state 16 the club gives 153 with no input at all. Moving forward changes
    // the result too: a pressed shotgun gives 73 standing and 71 moving, the latter being the
    // alert forward state of the test without a weapon.
    const Case cases[] = {
        {1, "WarClubObject", 0, -1, 0.0f, false, kPressed, 153},
        {1, "WarClubObject", 9, -1, 0.0f, false, kPressed, 154},
        {1, "WarClubObject", 15, -1, 0.0f, false, kPressed, 57},
        {1, "WarClubObject", 16, -1, 0.0f, false, kNone, 153},  // the charge swings on its own
        {1, "WarClubObject", 0, forward, 0.0f, false, kNone, 65},
        {1, "WarClubObject", 0, forward, 0.0f, false, kPressed, 80},
        {1, "WarClubObject", 0, -1, 0.5f, false, kFired, 88},
        {1, "WarClubObject", 0, -1, 0.0f, true, kPressed, 93},
        {4, "SpikedMine", 0, -1, 0.0f, false, kNone, 58},
        {4, "SpikedMine", 0, -1, 0.0f, true, kNone, 110},
        {4, "SpikedMine", 4, -1, 0.0f, false, kNone, 157},
        {4, "SpikedMine", 0, forward, 0.0f, false, kNone, 65},
        {4, "SpikedMine", 10, forward, 0.0f, false, kNone, 158},
        {13, "DarkMatterCube", 0, -1, 0.0f, false, kNone, 58},
        {13, "DarkMatterCube", 4, -1, 0.0f, false, kNone, 157},
        {7, "MiniGun", 0, -1, 0.0f, false, kHeld, 56},
        {7, "MiniGun", 0, -1, -0.5f, false, kHeld, 78},
        {6, "Shotgun", 0, forward, 0.0f, false, kPressed, 71},
        {6, "Shotgun", 0, -1, 0.0f, false, kPressed, 73},
        {11, "GuidedDevice", 0, -1, 0.0f, false, kPressed, 162},
    };
    for (const Case& c : cases) {
        Arena arena;
        // The match is started before the player is spawned into it.
        arena.Run();
        DMPlayer* player = arena.Spawn("P", Vec3 {0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(player, nullptr);
        Weapon* weapon = arena.Hold(player, c.type, c.code);
        ASSERT_NE(weapon, nullptr) << c.code;
        // Zero leaves the weapon in the state it was made in. Any other state is confirmed after
        // the request, because a request need not end in the state asked for, and the case would
        // then check the body against the wrong weapon state.
        if (c.weaponState) {
            weapon->SetMode0(c.weaponState);
            ASSERT_TRUE(weapon->modeState && weapon->modeState->modeId == c.weaponState) << c.code << " " << c.weaponState;
        }
        // Set only once the weapon is in hand, so the choice starts from idle whatever spawning
        // and arming did to the player's state.
        player->SetMode0(Player::kIdle);
        // The test for -1 keeps a case without movement from writing in front of the array.
        if (c.move >= 0)
            player->m_moveInput[c.move] = 1.0f;
        player->m_lookInput[Player::kLookRight] = c.lookRight;
        player->m_movementFlags = c.crouched ? Player::kCrouched : 0;
        DMPlayer::BodyInputs inputs;
        inputs.firePressed = c.fire == kPressed;
        inputs.fireHeld = c.fire == kHeld;
        inputs.fired = c.fire == kFired;
        EXPECT_EQ(player->ChooseAnimationState(inputs), c.expected)
            << c.code << ", weapon state " << c.weaponState << ", move " << c.move << ", look " << c.lookRight
            << ", crouched " << c.crouched << ", fire " << c.fire;
    }
}

TEST(MultiplayerBodyStates, TheClubStandsOneHandedAndTheThrownWeaponsCrouchTheirOwnWay)
{
    struct Case {
        int32_t type;
        const char* code;
        bool forward;
        bool crouched;
        bool alert;
        int32_t expected;
    };
    // The club's resting state is 57 and becomes 58 when alert, which is what the mine and the
    // cube give at rest in the test above. Crouching forward separates those two: the mine gives
    // 113, the cube the same 111 as a player without a weapon.
    const Case cases[] = {
        {1, "WarClubObject", false, false, false, 57},
        {1, "WarClubObject", false, false, true, 58},
        {4, "SpikedMine", true, true, false, 113},     // "CrouchLeft"
        {13, "DarkMatterCube", true, true, false, 111}, // "CrouchForward"
    };
    for (const Case& c : cases) {
        Arena arena;
        arena.Run();
        DMPlayer* player = arena.Spawn("P", Vec3 {0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(arena.Hold(player, c.type, c.code), nullptr) << c.code;
        player->SetMode0(Player::kIdle);
        if (c.forward)
            player->m_moveInput[Player::kMoveForward] = 1.0f;
        player->m_movementFlags = c.crouched ? Player::kCrouched : 0;
        DMPlayer::BodyInputs inputs;
        inputs.alert = c.alert;
        EXPECT_EQ(player->ChooseAnimationState(inputs), c.expected) << c.code << " alert " << c.alert;
    }
}

// The three parts run from the weakest rule to the strongest: turning picks a state for a standing
// player, a hit or death keeps its own state, and a stopped match overrides even that.
TEST(MultiplayerBodyStates, TurningAndHeldStatesAndTheStoppedMatch)
{
    Body body;
    DMPlayer* player = body.player;
    DMPlayer::BodyInputs inputs;
    player->m_lookInput[Player::kLookRight] = 0.5f;
    EXPECT_EQ(player->ChooseAnimationState(inputs), 64);
    player->m_lookInput[Player::kLookRight] = -0.5f;
    EXPECT_EQ(player->ChooseAnimationState(inputs), 63);
    // The look input is cleared so that only the current state can account for the results that
    // follow.
    player->m_lookInput[Player::kLookRight] = 0.0f;
    player->SetMode0(DMPlayer::kDamagedState);
    EXPECT_EQ(player->ChooseAnimationState(inputs), DMPlayer::kDamagedState) << "a hit plays out";
    player->SetMode0(DMPlayer::kDeadState);
    EXPECT_EQ(player->ChooseAnimationState(inputs), DMPlayer::kDeadState) << "played to its end";
    // The player is still in the dead state here, yet the choice is now the idle without control:
    // the stopped match is considered before the state that would otherwise be held.
    body.mode->timerActive = 0;
    EXPECT_EQ(player->ChooseAnimationState(inputs), Player::kIdleNoControl);
}

TEST(MultiplayerBodyStates, AnimationEndsMoveOn)
{
    // The swimming rows' ends need water over the head (see below).
    const std::pair<int32_t, int32_t> cases[] = {
        {145, 1}, {120, 1}, {121, 127}, {154, 57}, {161, 57},
    };
    for (const auto& [from, to] : cases) {
        Body body;
        body.player->SetMode0(from);
        // Makes sure the starting state was really entered. Otherwise the end of some other
        // state's animation would be measured.
        ASSERT_EQ(body.player->GetCurrentStateIdOrZero(), from);
        // Called directly, so no animation has to be played and no time has to pass.
        body.player->OnAnimationEnd();
        EXPECT_EQ(body.player->GetCurrentStateIdOrZero(), to) << from;
    }
}

TEST(MultiplayerBodyStates, TheSwimmingRowsEndInTheUnderwaterIdle)
{
    // Both rows start as the underwater idle does, which surfaces at once
    // without water over the head: the world has water here.
    for (int32_t from : {137, 138}) {
        PlayerTest::PlayerWorld world;
        // The water must be there before the state is set, because the check for water over the
        // head is made as the state starts. Without it the assertion below would find the player
        // already surfaced.
        AddDeepWater(world.level);
        DMPlayer* player = world.AddPlayer<DMPlayer>(Vec3 {0.0f, 0.2f, 0.0f});
        player->SetMode0(from);
        ASSERT_EQ(player->GetCurrentStateIdOrZero(), from);
        player->OnAnimationEnd();
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kUnderwaterIdle) << from;
    }
}

TEST(MultiplayerBodyStates, TheFlinchPeaksAtAQuarterSecond)
{
    // The weight is read from the timer's elapsed time alone, so the loop writes that field
    // without running the timer. The three points fix the start, the peak and the end, but not the
    // curve between them.
    Body body;
    DMPlayer* player = body.player;
    for (const auto& [t, weight] : {std::pair {0.0f, 0.0f}, std::pair {0.25f, 1.0f}, std::pair {0.5f, 0.0f}}) {
        player->m_flinchTimer.elapsed = t;
        EXPECT_NEAR(player->FlinchWeight(), weight, 1e-5f) << t;
    }
    // The flinch ends with its countdown.
    player->m_flinchEnabled = true;
    // The loop above left the elapsed time at 0.5, so it is set back before the timer starts. The
    // 0.6 seconds then go past the half second at which the weight is zero again.
    player->m_flinchTimer.elapsed = 0.0f;
    player->m_flinchTimer.Start();
    player->AdvanceLifeTimers(0.6f);
    EXPECT_FALSE(player->IsFlinchEnabled());
}

TEST(MultiplayerBodyStates, TheFlinchTurnsTheBoneAboutItsOwnJoint)
{
    // The flinch turn comes first, the bone's own transform after it: the
    // joint stays where the animation puts it and only the bone's axes turn.
    Body body;
    DMPlayer* player = body.player;
    player->m_flinchEnabled = true;
    // The angle is a quarter of pi, 45 degrees about z. At 0.25 seconds the weight is 1, so the
    // whole turn is applied and the result can be compared with the unscaled rotation matrix.
    player->m_flinchRotation = Quaternion::FromAxisAngle(Vec3 {0.0f, 0.0f, 1.0f}, 0.78539816f);
    player->m_flinchTimer.elapsed = 0.25f;
    Matrix in;
    // The bone has no rotation of its own, only a joint at (1, 2, 3), kept in the fourth row. Any
    // rotation in the result must therefore come from the flinch.
    in.SetIdentity();
    in.m[3][0] = 1.0f;
    in.m[3][1] = 2.0f;
    in.m[3][2] = 3.0f;
    Matrix turn;
    player->m_flinchRotation.ToMatrix(turn);
    const Matrix out = player->FlinchBoneTransform(in);
    // The first three rows must be the turn and the fourth must still be (1, 2, 3). With the two
    // transforms in the other order, the joint itself would swing about the origin and its 1 and 2
    // would change. The fourth column is not compared.
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_NEAR(out.m[row][column], row < 3 ? turn.m[row][column] : in.m[3][column], 1e-3f) << row << column;
}

} // namespace
