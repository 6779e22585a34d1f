// The multiplayer player's body states: the table chained before the
// player's, the choice of a state from the inputs, the state requests it
// turns aside, the animation ends and the flinch.
#include <gtest/gtest.h>

#include <cmath>

#include "../../Shell/Rules/MatchTestSupport.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

struct Body {
    Body()
    {
        mode = match.Install(new ClassicDeathmatchMode);
        player = match.AddPlayer("body", {0.0f, 0.0f, 0.0f});
        player->SetMode0(Player::kIdle);
    }

    Match match;
    ClassicDeathmatchMode* mode = nullptr;
    RecordingPlayer* player = nullptr;
};

TEST(MultiplayerBodyStates, NamesFindTheFirstRowOfTheChain)
{
    Body body;
    const std::pair<const char*, int32_t> cases[] = {
        {"SwimForward", 130}, {"ClimbLeft", 117}, {"Idle", 1}, {"Run", 3}, {"Respawn", 151}, {"Dead", 150},
    };
    for (const auto& [name, id] : cases) {
        const ModeTableRow* row = body.player->FindMode(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->id, id) << name;
    }
    EXPECT_FALSE(body.player->SetModeByName(nullptr, false));
    EXPECT_FALSE(body.player->SetModeByName("NoSuchState", false));
    EXPECT_TRUE(body.player->SetModeByName("CrouchIdle", false));
    EXPECT_EQ(body.player->GetCurrentStateIdOrZero(), 110);
}

TEST(MultiplayerBodyStates, RequestsTurnedAside)
{
    Body body;
    DMPlayer* player = body.player;
    player->SetModeByName0("HangClimb");
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), 121) << "the monkey bars instead";
    player->SetMode0(138);
    EXPECT_TRUE(player->SetMode0(Player::kWaterSurfaceIdle));
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), 138) << "refused while diving in";
    player->SetMode0(115);
    EXPECT_TRUE(player->SetMode0(Player::kClimb));
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), 115) << "refused while climbing";
    player->SetMode0(Player::kIdle);
    player->SetMode0(112);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle) << "112 has no row: the state stays";
}

TEST(MultiplayerBodyStates, TheChoiceFollowsTheInputsWithoutAWeapon)
{
    struct Case {
        const char* what;
        float move[4];  // left, right, forward, back
        uint32_t movement;
        bool alert;
        int32_t expected;
    };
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
        DMPlayer::BodyInputs inputs;
        inputs.alert = c.alert;
        EXPECT_EQ(player->ChooseAnimationState(inputs), c.expected) << c.what;
    }
}

TEST(MultiplayerBodyStates, TurningAndHeldStatesAndTheStoppedMatch)
{
    Body body;
    DMPlayer* player = body.player;
    DMPlayer::BodyInputs inputs;
    player->m_lookInput[Player::kLookRight] = 0.5f;
    EXPECT_EQ(player->ChooseAnimationState(inputs), 64);
    player->m_lookInput[Player::kLookRight] = -0.5f;
    EXPECT_EQ(player->ChooseAnimationState(inputs), 63);
    player->m_lookInput[Player::kLookRight] = 0.0f;
    player->SetMode0(DMPlayer::kDamagedState);
    EXPECT_EQ(player->ChooseAnimationState(inputs), DMPlayer::kDamagedState) << "a hit plays out";
    player->SetMode0(DMPlayer::kDeadState);
    EXPECT_EQ(player->ChooseAnimationState(inputs), DMPlayer::kDeadState) << "played to its end";
    body.mode->timerActive = 0;
    EXPECT_EQ(player->ChooseAnimationState(inputs), Player::kIdleNoControl);
}

TEST(MultiplayerBodyStates, AnimationEndsMoveOn)
{
    // The swimming rows (137, 138) enter through the underwater idle, which
    // leaves for the surface without water over the head: not this world's.
    const std::pair<int32_t, int32_t> cases[] = {
        {145, 1}, {120, 1}, {121, 127}, {154, 57}, {161, 57},
    };
    for (const auto& [from, to] : cases) {
        Body body;
        body.player->SetMode0(from);
        ASSERT_EQ(body.player->GetCurrentStateIdOrZero(), from);
        body.player->OnAnimationEnd();
        EXPECT_EQ(body.player->GetCurrentStateIdOrZero(), to) << from;
    }
}

TEST(MultiplayerBodyStates, TheFlinchPeaksAtAQuarterSecond)
{
    Body body;
    DMPlayer* player = body.player;
    for (const auto& [t, weight] : {std::pair {0.0f, 0.0f}, std::pair {0.25f, 1.0f}, std::pair {0.5f, 0.0f}}) {
        player->m_flinchTimer.elapsed = t;
        EXPECT_NEAR(player->FlinchWeight(), weight, 1e-5f) << t;
    }
    // The flinch ends with its countdown.
    player->m_flinchEnabled = true;
    player->m_flinchTimer.elapsed = 0.0f;
    player->m_flinchTimer.Start();
    player->AdvanceLifeTimers(0.6f);
    EXPECT_FALSE(player->IsFlinchEnabled());
}

} // namespace
