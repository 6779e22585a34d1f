// Capture the flag: the kill bonuses near and on one's own flag, the team
// limit counted in captures, teams on a tie, the torch's take, drop, return
// and capture, the set-up of both modes' torches and bases, and nothing at
// all when the rules are not a capture-the-flag mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Game/Actors/Attached/AttachedLight.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"
#include "Game/Shell/Rules/Modes/CtfScoreRecord.h"
#include "Game/Shell/Rules/Modes/CtfTeam.h"
#include "Game/Shell/Rules/Modes/Flag.h"
#include "Game/Shell/Rules/Modes/SingleFlagCtfMode.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "../../Weapons/WeaponEffects.h"
#include "MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/ActorTypeWriter.h"
#include "tests/App/Sound/SoundScope.h"

namespace {

using MatchTest::Match;

// Side 0 is yellow with its torch at x = -100, side 1 is green with its torch at x = 100. The
// teams are uneven, one yellow player against two green ones, so that a team kill and captures
// shared by two players can be tested. The pointers are plain references to what the level and the
// game hold.
struct CtfMatch : Match {
    // Two players a team and the two torches at home, the mode installed.
    explicit CtfMatch(ClassicCtfMode* installed = new ClassicCtfMode) : mode(Install(installed))
    {
        for (int32_t side = 0; side < 2; ++side) {
            flags[side] = new Flag("torch", "Flag", nullptr);
            flags[side]->side = side;
            // The position is set before the torch is initialised, and this is the place it goes
            // back to when it returns home.
            flags[side]->SetPosition({side ? 100.0f : -100.0f, 0.0f, 0.0f});
            Level::AddAndInitialiseActor(level, flags[side], nullptr);
            mode->flags[side] = flags[side];
        }
        yellow = Join("yellow", CtfTeam::Get(0), {-50.0f, 0.0f, 0.0f});
        green = Join("green", CtfTeam::Get(1), {50.0f, 0.0f, 0.0f});
        green2 = Join("green2", CtfTeam::Get(1), {60.0f, 0.0f, 0.0f});
    }
    // Makes a player ready for the mode: the team decides which torch is its own, the
    // CtfScoreRecord is needed for anything to be counted, and the category bit is what lets a
    // torch be taken.
    DMPlayer* Join(const char* name, Team* team, const Vec3& at)
    {
        DMPlayer* player = AddPlayer(name, at);
        player->SetTeam(team);
        player->SetScoreRecord(new CtfScoreRecord);
        player->category |= Actor::kCategoryPlayer;
        return player;
    }
    // The player must hold a CtfScoreRecord, since the result of the cast is dereferenced without
    // a check.
    static CtfScoreRecord& Record(DMPlayer* player) { return *AsCtfRecord(player->GetScoreRecord()); }

    ClassicCtfMode* mode;
    Flag* flags[2] = {nullptr, nullptr};
    DMPlayer* yellow = nullptr;
    DMPlayer* green = nullptr;
    DMPlayer* green2 = nullptr;
};

// One kill and what it must leave behind. The killer's score is a change over the kill, the
// victim's is its total, and the last two counts are read from the killer's record.
struct KillCase {
    const char* name;
    bool suicide;
    bool teamKill;
    float victimFromOwnFlag;  // the killer's own flag, dropped there; < 0: at home far away
    bool victimCarriesOwnFlag;
    // Not checked for a suicide, where killer and victim are the same player and victimScore holds
    // the result.
    int32_t killerScore;
    int32_t victimScore;
    int32_t defends;
    int32_t carrierKills;
};

TEST(CaptureTheFlag, KillsScoreByWhereTheVictimDiesAndWhatItCarries)
{
    // A kill is worth 1 point. A victim near the killer's own dropped flag adds 2 and a defend, so
    // 9 units give 3 while 11 units give 1. A victim carrying that flag adds 4 and a carrier kill,
    // which makes 5. A team kill costs the killer a point, a suicide costs the victim one.
    const KillCase cases[] = {
        {"suicide", true, false, -1.0f, false, 0, -1, 0, 0},
        {"team kill", false, true, -1.0f, false, -1, 0, 0, 0},
        {"plain kill", false, false, -1.0f, false, 1, 0, 0, 0},
        {"9 units from the dropped flag", false, false, 9.0f, false, 3, 0, 1, 0},
        {"11 units from the dropped flag", false, false, 11.0f, false, 1, 0, 0, 0},
        {"the carrier of the own flag", false, false, -1.0f, true, 5, 0, 0, 1},
    };
    for (const KillCase& c : cases) {
        // A new match for each case starts the scores and counts at 0 and puts both torches back
        // home.
        CtfMatch match;
        DMPlayer* killer = match.green;
        DMPlayer* victim = c.suicide ? match.green : (c.teamKill ? match.green2 : match.yellow);
        Flag* own = match.flags[1];
        // A negative distance leaves the torch at x = 100. The yellow victim at -50 is then 150
        // units away and green2 at 60 is 40 away, both too far for the bonus.
        if (c.victimFromOwnFlag >= 0.0f) {
            own->state = Flag::kDropped;
            own->SetPosition(victim->position + Vec3 {c.victimFromOwnFlag, 0.0f, 0.0f});
        }
        if (c.victimCarriesOwnFlag)
            own->OnTouched(victim, nullptr);
        // Read after the torch has been set up, so the difference holds the kill alone.
        const int32_t before = killer->GetScoreRecord()->GetScore();
        // A null killer is how the mode is told of a suicide.
        match.mode->OnPlayerKilled(victim, c.suicide ? nullptr : killer);
        if (!c.suicide) {
            EXPECT_EQ(killer->GetScoreRecord()->GetScore() - before, c.killerScore) << c.name;
        }
        EXPECT_EQ(victim->GetScoreRecord()->GetScore(), c.victimScore) << c.name;
        EXPECT_EQ(CtfMatch::Record(killer).defends, c.defends) << c.name;
        EXPECT_EQ(CtfMatch::Record(killer).carrierKills, c.carrierKills) << c.name;
    }
}

TEST(CaptureTheFlag, AKillersTeamWithoutAFlagMakesAPlainKill)
{
    CtfMatch match;
    // The mode has no torch for the killer's side now, so it must skip the distance and carrier
    // checks and still give the plain point.
    match.mode->flags[1] = nullptr;
    match.mode->OnPlayerKilled(match.yellow, match.green);
    EXPECT_EQ(match.green->GetScoreRecord()->GetScore(), 1);
}

TEST(CaptureTheFlag, TheTorchIsTakenCarriedDroppedAndReturnsAfterThirtySeconds)
{
    CtfMatch match;
    Flag* greens = match.flags[1];
    greens->OnTouched(match.yellow, nullptr);
    EXPECT_EQ(greens->state, Flag::kCarried);
    EXPECT_EQ(greens->GetCarrier(), match.yellow);
    // A carried torch does not collide, so that it cannot be touched while somebody has it.
    EXPECT_FALSE(greens->stateFlags & Actor::kStateCollides);
    // The carrier dies: the next draw drops the torch where it is.
    match.yellow->SetHealth(0.0f, false, false);
    greens->Draw();
    EXPECT_EQ(greens->state, Flag::kDropped);
    EXPECT_EQ(greens->GetCarrier(), nullptr);
    EXPECT_TRUE(greens->dropCountdown.IsRunning());
    // This uses up 20 of the 30 seconds, so a countdown that was not reset would run out during
    // the 29 seconds further down.
    greens->Update(20.0f);
    // Taken again: the countdown stops and starts over at the next drop.
    greens->OnTouched(match.yellow, nullptr);
    EXPECT_FALSE(greens->dropCountdown.IsRunning());
    EXPECT_FLOAT_EQ(greens->dropCountdown.elapsed, 0.0f);
    // The carrier still has no health, so this draw drops the torch again at once.
    greens->Draw();
    greens->SetPosition({20.0f, 0.0f, 0.0f});
    greens->Update(29.0f);
    EXPECT_EQ(greens->state, Flag::kDropped);
    // 29 + 1.5 = 30.5 seconds since the second drop, which is past the limit. The torch lay at x =
    // 20, so x = 100 below shows that it was moved.
    greens->Update(1.5f);
    EXPECT_EQ(greens->state, Flag::kAtHome);
    EXPECT_FLOAT_EQ(greens->position.x, 100.0f);
}

TEST(CaptureTheFlag, ATorchLeftOnTheGroundGoesHomeWithTheTeleportAtBothEnds)
{
    CtfMatch match;
    // Records the name and place of the effects started from here on.
    WeaponTest::EffectScope scope;
    Flag* greens = match.flags[1];
    greens->OnTouched(match.yellow, nullptr);
    match.yellow->SetHealth(0.0f, false, false);
    greens->Draw();
    ASSERT_EQ(greens->state, Flag::kDropped);
    greens->SetPosition({20.0f, 0.0f, 0.0f});
    greens->Update(29.9f);
    EXPECT_TRUE(scope.effects.names.empty());
    // 29.9 + 0.2 = 30.1 seconds, just past the limit.
    greens->Update(0.2f);
    EXPECT_EQ(greens->state, Flag::kAtHome);
    // The size must be certain before the places are indexed below. Their order matters too: the
    // first effect starts before the torch is moved, the second after.
    ASSERT_EQ(scope.effects.names, (std::vector<std::string>(2, Flag::kReturnEffect)));
    EXPECT_FLOAT_EQ(scope.effects.places[0].x, 20.0f) << "where it lay";
    EXPECT_FLOAT_EQ(scope.effects.places[1].x, 100.0f) << "at home";
}

// The torch is heard at each step: taken, dropped (both its sounds), and
// back home 30 s later.
TEST(CaptureTheFlag, TheTorchSoundsWhenTakenDroppedAndReturned)
{
    // Declared before the match, so it is destroyed after the match and its torches.
    SoundTest::SoundScope scope;
    SoundRef refs[Flag::kSoundCount];
    for (SoundRef& ref : refs)
        ref = scope.Add();
    CtfMatch match;
    WeaponTest::EffectScope effects;
    scope.Start(match.game);
    Flag* greens = match.flags[1];
    // The torches were made in the match's constructor without sounds, so the references are
    // filled in by hand before the first touch.
    for (int32_t i = 0; i < Flag::kSoundCount; ++i)
        greens->sounds[i] = refs[i];
    using Heard = std::vector<int32_t>;
    const int16_t pickup = refs[Flag::kPickupSound].soundId, dropped1 = refs[Flag::kDroppedSound1].soundId,
                  dropped2 = refs[Flag::kDroppedSound2].soundId, returned = refs[Flag::kReturnedSound].soundId;
    greens->OnTouched(match.yellow, nullptr);
    EXPECT_EQ(SoundTest::SoundScope::Heard(greens), (Heard {pickup}));
    match.yellow->SetHealth(0.0f, false, false);
    greens->Draw();
    // Heard gives the whole list since the start, so each step repeats the earlier sounds and adds
    // its own. The death alone makes no sound; the drop happens in Draw.
    EXPECT_EQ(SoundTest::SoundScope::Heard(greens), (Heard {pickup, dropped1, dropped2}));
    greens->Update(29.9f);
    EXPECT_EQ(SoundTest::SoundScope::Heard(greens).size(), 3u);
    greens->Update(0.2f);
    ASSERT_EQ(greens->state, Flag::kAtHome);
    EXPECT_EQ(SoundTest::SoundScope::Heard(greens), (Heard {pickup, dropped1, dropped2, returned}));
}

// The torch rides 1 unit below its carrier's "FlagPoint", except in the
// carrier's own view, where it is not drawn (nor moved).
TEST(CaptureTheFlag, TheCarrierNeverSeesItsTorchAndTheOthersSeeItBelowTheFlagPoint)
{
    CtfMatch match;
    Tools::ActorTypeDescription type;
    type.name = "$/types/carrier.atr";
    type.code = "DMPlayer";
    // The point lies 3 units above the carrier's origin. With the carrier at (10, 0, 0) the torch
    // belongs at (10, 2, 0).
    type.hotPoints = {{"FlagPoint", 0, {0.0f, 3.0f, 0.0f}}};
    match.dir.Write("types/carrier.atr", Tools::ActorTypeText({type}));
    DMPlayer* carrier = AsDMPlayer(Level::CreateActorFromTypeFile(match.level, "carrier", type.name.c_str()));
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(carrier->type, nullptr);
    carrier->SetScoreRecord(new CtfScoreRecord);
    match.level->AddActor(carrier, nullptr);
    carrier->SetPosition({10.0f, 0.0f, 0.0f});
    carrier->Initialise();
    // A carrier without health would lose the torch at the next Draw, so it has to be alive here.
    carrier->SetHealth(100.0f, false, false);
    carrier->SetTeam(CtfTeam::Get(0));
    carrier->category |= Actor::kCategoryPlayer;
    auto* own = new PlayerViewCamera;
    auto* other = new PlayerViewCamera;
    for (PlayerViewCamera* view : {own, other})
        Level::AddAndInitialiseActor(match.level, view, nullptr);
    // The torch tells the carrier's own view by comparing the level's current camera with this
    // one. The other camera stands for another player's view.
    carrier->m_camera = own;
    Flag* greens = match.flags[1];
    greens->OnTouched(carrier, nullptr);
    ASSERT_EQ(greens->GetCarrier(), carrier);
    match.level->currentCamera = own;
    greens->Draw();
    // The torch was taken at x = 100 and has not been moved since, so an unchanged x shows that
    // Draw left it alone.
    EXPECT_FLOAT_EQ(greens->position.x, 100.0f) << "not drawn in the carrier's own view";
    match.level->currentCamera = other;
    greens->Draw();
    EXPECT_FLOAT_EQ(greens->position.x, 10.0f);
    EXPECT_FLOAT_EQ(greens->position.y, 2.0f) << "1 unit below the flag point";
    // Both pointers are cleared before the match comes down, so that neither is left pointing at a
    // camera that is being destroyed.
    match.level->currentCamera = nullptr;
    carrier->m_camera = nullptr;
}

TEST(CaptureTheFlag, ASpecialKillOfACarrierSendsTheCarriedFlagHome)
{
    struct Case {
        const char* name;
        bool carrierKilled;  // else a player that carries nothing
        int32_t state;
        float x;
    };
    const Case cases[] = {
        {"the carrier", true, Flag::kAtHome, 100.0f},
        {"another player", false, Flag::kCarried, 0.0f},
    };
    for (const Case& c : cases) {
        CtfMatch match;
        Flag* greens = match.flags[1];
        greens->OnTouched(match.yellow, nullptr);
        ASSERT_EQ(greens->GetCarrier(), match.yellow) << c.name;
        // Moved off its home, so that a torch sent home (x = 100) can be told from one left with
        // its carrier (x = 0).
        greens->SetPosition({0.0f, 0.0f, 0.0f});
        // Green carries nothing, so its special kill must leave its own torch in yellow's hands.
        match.mode->OnSpecialKill(c.carrierKilled ? match.yellow : match.green);
        EXPECT_EQ(greens->state, c.state) << c.name;
        EXPECT_EQ(greens->GetCarrier() == nullptr, c.carrierKilled) << c.name;
        EXPECT_FLOAT_EQ(greens->position.x, c.x) << c.name;
        EXPECT_EQ(match.flags[0]->state, Flag::kAtHome) << c.name;
    }
}

TEST(CaptureTheFlag, OnlyPlayersTakeTheTorchAndASteeredDeviceIsNotEvenTouched)
{
    struct Case {
        const char* name;
        bool device;
        bool playerBit;
        bool answer;  // false only for the device: the engine's touch is skipped
        int32_t state;
    };
    // The device has the player bit and is still refused, so it must be ruled out by its kind
    // before the bit is looked at. The plain actor gets the normal touch but cannot take the torch
    // for lack of the bit.
    const Case cases[] = {
        {"a plain actor", false, false, true, Flag::kAtHome},
        {"a device with the player bit", true, true, false, Flag::kAtHome},
        {"an enemy player", false, true, true, Flag::kCarried},
    };
    for (const Case& c : cases) {
        CtfMatch match;
        Flag* greens = match.flags[1];
        // Yellow is the enemy of side 1, so with the player bit set it is a toucher that may take
        // this torch.
        Actor* toucher = match.yellow;
        if (c.device) {
            toucher = new GuidedDeviceObject("Device", "GuidedDevice", nullptr);
            Level::AddAndInitialiseActor(match.level, toucher, nullptr);
        } else if (!c.playerBit) {
            toucher = new Actor("crate", "Actor", nullptr);
            Level::AddAndInitialiseActor(match.level, toucher, nullptr);
        }
        if (c.playerBit)
            toucher->category |= Actor::kCategoryPlayer;
        EXPECT_EQ(greens->OnTouched(toucher, nullptr), c.answer) << c.name;
        EXPECT_EQ(greens->state, c.state) << c.name;
    }
}

TEST(CaptureTheFlag, TheCarriersHudShowsTheFlagFromTakeToDropOrCapture)
{
    CtfMatch match;
    auto* view = new PlayerViewCamera;
    Level::AddAndInitialiseActor(match.level, view, nullptr);
    auto* hud = new MultiplayerHud(match.green, view);
    Level::AddAndInitialiseActor(match.level, hud, nullptr);
    // The torch reaches the screen through its carrier's m_hud, so the HUD has to be attached
    // before the first touch.
    match.green->m_hud = hud;
    ASSERT_NE(hud->m_flag, nullptr);
    Flag* yellows = match.flags[0];
    Flag* greens = match.flags[1];
    yellows->OnTouched(match.green, nullptr);
    EXPECT_EQ(hud->m_flag->visible, 1) << "taken";
    // Green touches its own torch at home while it carries yellow's, which is what makes a
    // capture.
    greens->OnTouched(match.green, nullptr);
    EXPECT_EQ(CtfMatch::Record(match.green).captures, 1);
    EXPECT_EQ(hud->m_flag->visible, 0) << "captured";
    yellows->OnTouched(match.green, nullptr);
    EXPECT_EQ(hud->m_flag->visible, 1) << "taken again";
    match.green->SetHealth(0.0f, false, false);
    // The sprite is turned off by the drop, and the drop is made by Draw once it finds the carrier
    // dead.
    yellows->Draw();
    EXPECT_EQ(yellows->state, Flag::kDropped);
    EXPECT_EQ(hud->m_flag->visible, 0) << "dropped by the dead carrier";
}

TEST(CaptureTheFlag, OwnTeamTouchesReturnADroppedTorchAndCaptureTheOther)
{
    CtfMatch match;
    Flag* yellows = match.flags[0];
    Flag* greens = match.flags[1];
    // At home, carrying nothing: nothing changes.
    greens->OnTouched(match.green, nullptr);
    EXPECT_EQ(greens->state, Flag::kAtHome);
    EXPECT_EQ(match.green->GetScoreRecord()->GetScore(), 0);
    // A dropped own torch goes home: 5 points.
    greens->state = Flag::kDropped;
    greens->SetPosition({10.0f, 0.0f, 0.0f});
    // green2 makes the return, so green's score is still 0 and the capture below can be checked as
    // exactly 10.
    greens->OnTouched(match.green2, nullptr);
    EXPECT_EQ(greens->state, Flag::kAtHome);
    EXPECT_EQ(CtfMatch::Record(match.green2).returns, 1);
    EXPECT_EQ(match.green2->GetScoreRecord()->GetScore(), 5);
    // The enemy torch brought to the own torch at home: a capture, 10 points.
    yellows->OnTouched(match.green, nullptr);
    greens->OnTouched(match.green, nullptr);
    EXPECT_EQ(CtfMatch::Record(match.green).captures, 1);
    EXPECT_EQ(match.green->GetScoreRecord()->GetScore(), 10);
    // The capture sends the enemy torch home, so that it can be taken again.
    EXPECT_EQ(yellows->state, Flag::kAtHome);
    EXPECT_FLOAT_EQ(yellows->position.x, -100.0f);
}

TEST(CaptureTheFlag, TheLimitCountsATeamsCapturesNotItsPoints)
{
    CtfMatch match;
    // Two returns and two captures make 2 x 5 + 2 x 10 = 30 points, far over a limit of 3, yet the
    // match goes on because the team has 2 captures.
    match.mode->scoreLimit = 3;
    match.mode->OnFlagReturned(match.green);
    match.mode->OnFlagReturned(match.green);
    match.mode->OnFlagCaptured(match.green);
    match.mode->OnFlagCaptured(match.green2);
    EXPECT_EQ(match.mode->timerActive, 1);
    // The captures of green and green2 are added up: 1 + 2 = 3 reaches the limit and stops the
    // timer, which marks the end of the match.
    match.mode->OnFlagCaptured(match.green2);
    EXPECT_EQ(match.mode->timerActive, 0);
}

TEST(CaptureTheFlag, ANewPlayerJoinsGreenOnATie)
{
    // A plain Match has no players yet. CtfMatch would start with one yellow and two green
    // players, which is no tie.
    Match match;
    ClassicCtfMode* mode = match.Install(new ClassicCtfMode);
    EXPECT_EQ(mode->GetModeBit(), 128u);
    EXPECT_EQ(mode->GetOptions(), 773u);
    DMPlayer* first = match.AddPlayer("first", {0.0f, 0.0f, 0.0f});
    mode->OnPlayerJoined(first);
    EXPECT_EQ(first->GetTeam(), CtfTeam::Get(1));
    DMPlayer* second = match.AddPlayer("second", {9.0f, 0.0f, 0.0f});
    mode->OnPlayerJoined(second);
    // Green has one player and yellow none, so the smaller team gets the second player.
    EXPECT_EQ(second->GetTeam(), CtfTeam::Get(0));
    EXPECT_EQ(CtfTeam::Get(0)->colour, 0xff00ffffu);
}

TEST(CaptureTheFlag, OutsideCaptureTheFlagTheTorchAndTheRecordsDoNothing)
{
    CtfMatch match;
    Flag* greens = match.flags[1];
    // From here match.mode is no longer the mode in force, which is why the second half works with
    // a local one.
    match.game->InstallRules(new ClassicDeathmatchMode);
    greens->OnTouched(match.yellow, nullptr);
    EXPECT_EQ(greens->state, Flag::kAtHome);
    // A plain record under a capture-the-flag mode counts nothing.
    ClassicCtfMode* mode = match.Install(new ClassicCtfMode);
    match.yellow->SetScoreRecord(new ScoreRecord);
    // A capture would give 10 points to a CtfScoreRecord. With the plain record the mode must find
    // no such record and leave the score alone.
    mode->OnFlagCaptured(match.yellow);
    EXPECT_EQ(match.yellow->GetScoreRecord()->GetScore(), 0);
}

TEST(CaptureTheFlag, EachFlagPointGetsItsSidesTorchAndStand)
{
    Match match;
    // The mode makes its torches and stands from type files at fixed paths, so these must exist
    // before the match is restarted.
    match.WriteType("Data/Actors/Multiplayer/StoneTorch/StoneTorch.atr", "Flag");
    match.WriteType("Data/Actors/Multiplayer/FireTorch/FireTorch.atr", "Flag");
    match.WriteType("Data/Actors/Multiplayer/StoneTorchStand/StoneTorchStand.atr", "Actor");
    match.WriteType("Data/Actors/Multiplayer/FireTorchStand/FireTorchStand.atr", "Actor");
    // The number after the position is the side: side 0 at x = -30, side 1 at x = 30.
    Actor* firstPoint = match.AddPoint({-30.0f, 5.0f, 0.0f}, 0, 0, SpawnPoint::kFlagKey);
    Actor* secondPoint = match.AddPoint({30.0f, 5.0f, 0.0f}, 1, 0, SpawnPoint::kFlagKey);
    ClassicCtfMode* mode = match.Install(new ClassicCtfMode);
    // Joins before the restart, so that the restart has a player whose record it must replace with
    // a capture-the-flag one.
    DMPlayer* player = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    mode->RestartMatch();
    ASSERT_NE(mode->GetFlag(0), nullptr);
    ASSERT_NE(mode->GetFlag(1), nullptr);
    EXPECT_STREQ(mode->GetFlag(0)->GetName(), "FireTorch");
    EXPECT_STREQ(mode->GetFlag(1)->GetName(), "StoneTorch");
    EXPECT_FLOAT_EQ(mode->GetFlag(1)->position.x, 30.0f);
    EXPECT_EQ(mode->GetFlag(1)->side, 1);
    EXPECT_EQ(CtfTeam::Get(1)->flag, mode->GetFlag(1));
    Actor* stand = match.level->FindActorByName("StoneTorchStand");
    ASSERT_NE(stand, nullptr);
    // The ray goes 2 units down from the point at y = 5. With no ground to hit, its end at y = 3
    // is used.
    EXPECT_FLOAT_EQ(stand->position.y, 3.0f) << "no ground: the ray's end";
    EXPECT_NE(AsCtfRecord(player->GetScoreRecord()), nullptr);
    // The torch joins the level before its stand, as the first point did
    // before the second.
    std::vector<Actor*> order;
    match.level->ForEachActor([&](Actor* actor) { order.push_back(actor); });
    auto at = [&](Actor* actor) { return std::find(order.begin(), order.end(), actor) - order.begin(); };
    // Compares two orders instead of asking for a fixed one, so the test holds whether the level
    // lists its actors from the first or from the last.
    EXPECT_EQ(at(mode->GetFlag(1)) < at(stand), at(firstPoint) < at(secondPoint));
}

TEST(CaptureTheFlag, TheSingleFlagStandsAtTheLastPointAndScoresInTheOwnBase)
{
    Match match;
    match.WriteType("Data/Actors/Multiplayer/StoneTorch/StoneTorch.atr", "Flag");
    match.WriteType("Data/Actors/Multiplayer/TorchStand/TorchStand.atr", "Actor");
    match.WriteType("Data/Actors/Multiplayer/StoneTorchStand/StoneTorchStand.atr", "Actor");
    match.WriteType("Data/Actors/Multiplayer/FireTorchStand/FireTorchStand.atr", "Actor");
    // Two centre points are placed, and the flag must stand at the later one, x = 5.
    for (float x : {-5.0f, 5.0f}) {
        Actor* point = match.game->CreateActor(match.level, "centre", SingleFlagCtfMode::kFlagPoint, nullptr);
        point->SetPosition({x, 0.0f, 0.0f});
        Level::AddAndInitialiseActor(match.level, point, nullptr);
    }
    match.AddPoint({-40.0f, 0.0f, 0.0f}, 0, 0, SpawnPoint::kFlagKey);
    match.AddPoint({40.0f, 0.0f, 0.0f}, 1, 0, SpawnPoint::kFlagKey);
    SingleFlagCtfMode* mode = match.Install(new SingleFlagCtfMode);
    EXPECT_STREQ(mode->GetName(), "SingleFlagCTF");
    mode->scoreLimit = 2;
    mode->RestartMatch();
    Flag* flag = mode->GetFlag(0);
    ASSERT_NE(flag, nullptr);
    // Both sides share one flag, so code that asks for a side's flag works in this mode too.
    EXPECT_EQ(mode->GetFlag(1), flag);
    EXPECT_FLOAT_EQ(flag->position.x, 5.0f);
    // The count proves that the checks in the lambda ran, once for each of the two bases.
    int32_t lights = 0;
    match.level->ForEachActor([&](Actor* actor) {
        if (AttachedLight* light = KindCast<AttachedLight>(actor)) {
            ++lights;
            const Vec3& colour = light->GetLightColour();
            // The green part tells the two lights apart: green has y = 3 and no blue, magenta has
            // 4 in both red and blue.
            const bool green = colour.y > 0.0f;
            EXPECT_FLOAT_EQ(green ? colour.y : colour.x, green ? 3.0f : 4.0f);
            EXPECT_FLOAT_EQ(colour.z, green ? 0.0f : 4.0f) << "magenta: red and blue";
            // Green marks the side-1 base (the stone stand), magenta side 0's.
            Actor* stand = light->GetFollowedActor();
            // Inside the lambda a failed ASSERT leaves only this call, and the walk over the
            // actors goes on.
            ASSERT_NE(stand, nullptr);
            EXPECT_STREQ(stand->GetName(), green ? "StoneTorchStand" : "FireTorchStand");
            const Vec3& specular = light->GetSpecularColourValue();
            EXPECT_EQ(specular.y > 0.0f, green);
            EXPECT_EQ(specular.x > 0.0f && specular.z > 0.0f, !green);
            EXPECT_FLOAT_EQ(light->GetRadiusSetting(), 15.0f);
            // On, and following its stand.
            EXPECT_TRUE(light->IsOn());
            EXPECT_EQ(light->attached, 1);
            EXPECT_NE(light->GetFollowedActor(), nullptr);
        }
    });
    EXPECT_EQ(lights, 2);
    DMPlayer* carrier = match.AddPlayer("green", {0.0f, 0.0f, 0.0f});
    carrier->category |= Actor::kCategoryPlayer;
    carrier->SetTeam(CtfTeam::Get(1));
    carrier->SetScoreRecord(new CtfScoreRecord);
    flag->OnTouched(carrier, nullptr);
    ASSERT_EQ(flag->GetCarrier(), carrier);
    // The bases are plain local actors outside the level. The mode knows them by name: for this
    // green carrier "DinosaurBase" is its own.
    Actor human("HumanBase", "Actor", nullptr);
    Actor dinosaur("DinosaurBase", "Actor", nullptr);
    mode->OnFlagReachedBase(carrier, &human);
    EXPECT_EQ(carrier->GetScoreRecord()->GetScore(), 0) << "the other side's base";
    mode->OnFlagReachedBase(carrier, &dinosaur);
    EXPECT_EQ(carrier->GetScoreRecord()->GetScore(), 10);
    EXPECT_EQ(AsCtfRecord(carrier->GetScoreRecord())->captures, 1);
    EXPECT_EQ(flag->state, Flag::kAtHome);
    // The torch's own volume test reads the bases the other way round and
    // counts a capture without points.
    flag->OnTouched(carrier, nullptr);
    flag->OnEnterVolume(&human);
    // The record goes from 1 to 2 while the score stays at 10, so this way of capturing must not
    // go through the one that pays points.
    EXPECT_EQ(AsCtfRecord(carrier->GetScoreRecord())->captures, 2);
    EXPECT_EQ(carrier->GetScoreRecord()->GetScore(), 10);
    EXPECT_EQ(flag->state, Flag::kAtHome);
}

TEST(CaptureTheFlag, EitherSideTakesTheSingleFlagAndTheSecondCaptureEndsTheMatch)
{
    // Made first and kept under its own type, because CtfMatch holds it as a ClassicCtfMode,
    // through which singleFlag is not reached.
    auto* mode = new SingleFlagCtfMode;
    CtfMatch match(mode);
    mode->scoreLimit = 2;
    Flag* single = match.flags[0];
    // The match is not restarted here, so the shared flag is set by hand.
    mode->singleFlag = single;
    Actor dinosaur("DinosaurBase", "Actor", nullptr);
    Actor human("HumanBase", "Actor", nullptr);
    // The flag's own side (0) takes it too.
    single->OnTouched(match.yellow, nullptr);
    EXPECT_EQ(single->GetCarrier(), match.yellow);
    mode->OnFlagReachedBase(match.yellow, &human);
    EXPECT_EQ(CtfMatch::Record(match.yellow).captures, 1);
    EXPECT_EQ(single->state, Flag::kAtHome);
    single->OnTouched(match.green, nullptr);
    EXPECT_EQ(single->GetCarrier(), match.green);
    EXPECT_EQ(mode->timerActive, 1) << "one capture a team";
    mode->OnFlagReachedBase(match.green, &dinosaur);
    // Yellow and green have one capture each. That makes 2 in all, but the limit of 2 counts for
    // one team, so the match goes on.
    EXPECT_EQ(match.mode->timerActive, 1);
    single->OnTouched(match.green2, nullptr);
    mode->OnFlagReachedBase(match.green2, &dinosaur);
    // green2 has one capture of its own. Together with green's it makes the team's two, which ends
    // the match.
    EXPECT_EQ(CtfMatch::Record(match.green2).captures, 1);
    EXPECT_EQ(match.mode->timerActive, 0) << "the team's second capture";
}

} // namespace
