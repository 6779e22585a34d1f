// The sample's match in the running game: "Versus" on the menu starts a
// split-screen deathmatch of the two joined local players in the arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"
#include "Game/Shell/Rules/Modes/CtfScoreRecord.h"
#include "Game/Shell/Rules/Modes/Flag.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Actors/Multiplayer/BagActor.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/MatchTimerWidget.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "GameFixture.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/System/Meshes/AnimatedMesh.h"
#include "tools/GameHistoryWriter.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleArena.h"
#include "tools/SampleArenaFigure.h"
#include "tools/SampleFrontEnd.h"

namespace {

using Tools::SampleArena;

class SampleWorldArena : public SampleWorld {
protected:
    void Customise() override
    {
        passMenu = false;
        CalibrateTimeStampClock();
        KavanGame::SetLevelSeed(true, 4242);
    }
    void TearDown() override
    {
        InstallPadScript(nullptr);
        KavanGame::SetLevelSeed(false, 0);
        SampleWorld::TearDown();
    }

    static Level* Arena()
    {
        Level* top = g_game->GetTopLevel();
        return top && PadScript::NamesLevel("Arena", top->GetName()) ? top : nullptr;
    }
    static DMPlayer* Player(const char* name)
    {
        Actor* actor = Arena() ? Arena()->FindActorByName(name) : nullptr;
        return actor ? AsDMPlayer(actor) : nullptr;
    }

    // The script (the sample's duel unless given, as text or as a sample
    // file) from the program's first frame, until both players stand in
    // the arena.
    void StartTheDuel(const std::string& text = "", const char* file = SampleArena::kDuelScript)
    {
        std::string error;
        if (text.empty())
            ASSERT_TRUE(m_script.LoadFile(dir.Path() + "/" + std::string(file).substr(2), &error)) << error;
        else
            ASSERT_TRUE(m_script.Parse(text, &error)) << error;
        InstallPadScript(&m_script);
        Start();
        ASSERT_TRUE(RunUntil([] { return Player("ASH") && Player("BIRCH"); }, 10.0f));
    }

    // Frames of the arena's section of the script run so far.
    int32_t ArenaFrame() const
    {
        return m_script.RunningSection() < 1 ? -1 : int32_t(app->FrameCounter() - 1 - m_script.SectionStart());
    }
    void RunToArenaFrame(int32_t frame)
    {
        while (ArenaFrame() < frame && !HasFatalFailure())
            Frame();
    }

    PadScript m_script;
};

// The spawn point the position is at, -1 for none.
int32_t SpawnPointAt(const Vec3& at)
{
    for (int32_t i = 0; i < int32_t(std::size(SampleArena::kSpawnPoints)); ++i) {
        const SampleArena::Point& point = SampleArena::kSpawnPoints[i];
        if (std::fabs(at.x - point.x) < 0.01f && std::fabs(at.z - point.z) < 0.01f)
            return i;
    }
    return -1;
}

// How far the yaw (radians) turns from the point's facing, either way.
float TurnFrom(int32_t point, float yaw)
{
    const float facing = SampleArena::kSpawnPoints[point].yaw * 3.14159265f / 180.0f;
    return std::fabs(std::remainder(yaw - facing, 2.0f * 3.14159265f));
}

TEST_F(SampleWorldArena, AVersusMatchStartsFromTheMenu)
{
    StartTheDuel();
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->GetName(), "ClassicDeathmatch");
    EXPECT_EQ(mode->GetModeBit(), MultiplayerMode::kDeathmatch);
    EXPECT_EQ(mode->scoreLimit, 2);
    EXPECT_EQ(g_game->GetStackCount(), 1) << "the menu is gone";

    // The two joined players, each on its pad, at distinct points, each
    // seen through its half of the screen.
    struct Seat {
        const char* name;
        int32_t pad;
        int32_t viewport[4];
        int32_t viewPosition;
    };
    const Seat seats[] = {{"ASH", 0, {0, 0, 639, 238}, 1}, {"BIRCH", 1, {0, 240, 639, 479}, 2}};
    int32_t points[2] = {-1, -1};
    for (int32_t i = 0; i < 2; ++i) {
        const Seat& seat = seats[i];
        DMPlayer* player = Player(seat.name);
        ASSERT_NE(player, nullptr) << seat.name;
        EXPECT_EQ(player->GetPadIndex(), seat.pad) << seat.name;
        points[i] = SpawnPointAt(player->position);
        EXPECT_GE(points[i], 0) << seat.name << " stands at a spawn point";
        // It faces as its point does ("Rot"): across the floor (yaw 0 looks
        // along -z).
        if (points[i] >= 0) {
            EXPECT_LT(TurnFrom(points[i], player->GetEulerAngles().y), 0.01f) << seat.name;
        }
        // It starts, as it respawns, with the match's arsenal.
        EXPECT_EQ(player->GetInventory().GetAmmo(5, 0), 10) << seat.name << ": the sniper pistol";
        EXPECT_EQ(player->GetInventory().GetAmmo(6, 0), 10) << seat.name << ": the shotgun";
        auto* view = static_cast<PlayerViewCamera*>(player->GetCamera());
        ASSERT_NE(view, nullptr) << seat.name;
        EXPECT_EQ(view->GetPlayer(), player) << seat.name;
        EXPECT_EQ(view->GetViewPosition(), seat.viewPosition) << seat.name;
        int32_t l = 0, t = 0, r = 0, b = 0;
        view->GetView()->GetViewport(&l, &t, &r, &b);
        EXPECT_EQ((std::vector<int32_t>{l, t, r, b}),
                  (std::vector<int32_t>(std::begin(seat.viewport), std::end(seat.viewport))))
            << seat.name;
    }
    EXPECT_NE(points[0], points[1]);

    // The clock runs down from three minutes.
    const Countdown& clock = mode->GetMatchCountdown();
    EXPECT_EQ(clock.duration, 180.0f);
    EXPECT_GT(clock.elapsed, 0.0f);
    EXPECT_LT(clock.elapsed, 1.0f);
    MatchTimerWidget* timer = mode->GetTimerWidget();
    ASSERT_NE(timer, nullptr);
    const std::string shown = timer->GetText();
    EXPECT_TRUE(shown == "03:00" || shown == "02:59") << shown;

    // The deathmatch removed its excluded point; both spawners placed theirs.
    Level* arena = Arena();
    for (const SampleArena::Point& point : SampleArena::kSpawnPoints) {
        Actor* actor = arena->FindActorByName(point.name);
        const bool there = actor && !actor->deletePending;
        EXPECT_EQ(there, point.modeFlags == 0) << point.name;
    }
    for (const SampleArena::Spawner& spawner : SampleArena::kSpawners) {
        Actor* actor = arena->FindActorByName(spawner.name);
        MPPickup* pickups = actor ? AsMPPickup(actor) : nullptr;
        ASSERT_NE(pickups, nullptr) << spawner.name;
        KavanPickup* placed = pickups->GetPlaced();
        ASSERT_NE(placed, nullptr) << spawner.name;
        EXPECT_EQ(placed->GetPickupType(), spawner.pickupType) << spawner.name;
        EXPECT_LT((placed->position - pickups->position).Length(), 0.01f) << spawner.name;
        // The taker reads what it took, not a numbered placeholder.
        EXPECT_STREQ(placed->GetPickupText(), spawner.taken) << spawner.name;
        EXPECT_STREQ(placed->GetRefusedText(), spawner.refused) << spawner.name;
    }
}

// With all four local players joined, each starts at a point of its own:
// the players are placed before the deathmatch removes its excluded point.
TEST_F(SampleWorldArena, FourPlayersStartAtFourPlaces)
{
    Tools::GameHistoryFile join = Tools::GameHistoryWriter::File("MultiPlayerJoin.hst");
    for (int32_t n = 1; n <= 4; ++n)
        join.items[size_t(12 + n - 1)] = "Player " + std::to_string(n) + " joined <1>";
    std::ofstream(dir.Path() + "/Data/History/MultiPlayerJoin.hst", std::ios::binary)
        << Tools::GameHistoryWriter::Table(join).Str();
    StartTheDuel();
    std::set<int32_t> points;
    int32_t players = 0;
    for (DMPlayer* player = FindMPPlayerInLevel(Arena()); player; player = FindNextMPPlayerInLevel(player, Arena())) {
        ++players;
        const int32_t point = SpawnPointAt(player->position);
        EXPECT_GE(point, 0) << player->GetPlayerName() << " stands at a spawn point";
        points.insert(point);
    }
    EXPECT_EQ(players, 4);
    EXPECT_EQ(points.size(), 4u) << "four different places";
}

template <class Screen>
Screen* FindActorOf(Level* level)
{
    Screen* found = nullptr;
    level->ForEachActor([&](Actor* actor) {
        if (!found && !actor->deletePending)
            found = dynamic_cast<Screen*>(actor);
    });
    return found;
}

// The sample's duel, one run: pad 0's player clubs pad 1's to death, pad 1
// respawns by fire, pad 0's player kills it again, which ends the match on
// the scoreboard, and continue goes back to the menu.
TEST_F(SampleWorldArena, TheDuelClubsToTheKillLimitAndContinueGoesBackToTheMenu)
{
    StartTheDuel();
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    auto* ashView = static_cast<PlayerViewCamera*>(ash->GetCamera());
    auto* birchView = static_cast<PlayerViewCamera*>(birch->GetCamera());
    ASSERT_TRUE(ashView && birchView);

    {
        SCOPED_TRACE("each view hides its own body");
        RunToArenaFrame(SampleArena::kFirstBlows[0] - 1);
        // ASH has walked without turning: its view still looks the way its
        // spawn point faced (-z).
        Vec3 look = ashView->lookAt - ashView->position;
        look.y = 0.0f;
        ASSERT_GT(look.Length(), 0.01f);
        EXPECT_LT(look.z / look.Length(), -0.95f);
        ASSERT_NE(ash->GetWeaponModel(), nullptr);
        ASSERT_NE(birch->GetWeaponModel(), nullptr);
        ash->BeginView(ashView);
        EXPECT_FALSE(ash->IsVisible());
        EXPECT_FALSE(ash->GetWeaponModel()->IsVisible());
        EXPECT_TRUE(ash->GetInventory().GetWeaponActor()->IsVisible()) << "the held club";
        EXPECT_TRUE(birch->IsVisible());
        EXPECT_TRUE(birch->GetWeaponModel()->IsVisible());
        ash->EndView(ashView);
        EXPECT_TRUE(ash->IsVisible());
        EXPECT_TRUE(ash->GetWeaponModel()->IsVisible());
        birch->BeginView(birchView);
        EXPECT_FALSE(birch->IsVisible());
        EXPECT_TRUE(ash->IsVisible());
        birch->EndView(birchView);
    }

    {
        SCOPED_TRACE("the victim dies into its corpse and death panel");
        RunToArenaFrame(SampleArena::kFirstDeath - 1);
        EXPECT_FALSE(birch->IsDeadFlagSet()) << "one blow of two";
        const Vec3 at = birch->position;
        Frame();
        EXPECT_TRUE(birch->IsDeadFlagSet());
        EXPECT_EQ(birch->GetCurrentStateIdOrZero(), DMPlayer::kDeadState);
        EXPECT_FALSE(birch->IsVisible());
        DeadPlayer* corpse = AsDeadPlayer(birch->GetCorpse());
        ASSERT_NE(corpse, nullptr);
        EXPECT_STREQ(corpse->GetTypeKey(), "DeadPlayer");
        ASSERT_NE(corpse->modeState, nullptr);
        EXPECT_EQ(corpse->modeState->modeId, DeadPlayer::kDie);
        EXPECT_LT((corpse->position - at).Length(), 0.01f);
        // The victim's view follows the corpse's mouth.
        FollowCamera* follow = AsFollowCamera(birchView->GetOverrideAttractor());
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->GetFollowed(), corpse);
        EXPECT_EQ(follow->GetHotPoint(), corpse->GetType()->FindHotPoint("Mouth"));
        EXPECT_GE(follow->GetHotPoint(), 0);
        // The panel fills the lower view less the margins.
        auto* panel = static_cast<Widget*>(birch->m_deathPanel.Get());
        ASSERT_NE(panel, nullptr);
        const float w = 640.0f, h = 480.0f, margin = 0.075f;
        EXPECT_FLOAT_EQ(panel->positionX, margin * w);
        EXPECT_FLOAT_EQ(panel->positionY, 240.0f + margin * h);
        EXPECT_FLOAT_EQ(panel->relativeWidth, (639.0f - 2 * margin * w) / w);
        EXPECT_FLOAT_EQ(panel->relativeHeight, (479.0f - 240.0f - 2 * margin * h) / h);
        // The killer's frag and its message.
        EXPECT_EQ(ash->GetKills(), 1);
        EXPECT_EQ(birch->GetKills(), 0);
        Widget* message = ash->GetMessageQueue().GetShownWidget();
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message->GetText(), "You fragged BIRCH");
        // The prompt blinks every half second.
        Actor* trigger = birch->m_deathTrigger.Get();
        ASSERT_NE(trigger, nullptr);
        // Its picture sits under "Press", centred in the panel as the texts are.
        panel->UpdateLayout();
        auto* picture = static_cast<Widget*>(trigger);
        EXPECT_NEAR(picture->x + picture->width / 2, panel->x + panel->width / 2, 1.0f);
        EXPECT_GT(picture->width, panel->width / 2);
        RunToArenaFrame(SampleArena::kFirstDeath + 25);
        const bool shown = trigger->IsVisible();
        RunToArenaFrame(SampleArena::kFirstDeath + 35);
        EXPECT_NE(trigger->IsVisible(), shown) << "blinked at 0.5 s";
    }

    {
        SCOPED_TRACE("the victim respawns with its arsenal");
        // The body lands on the floor and stays there while its view follows it.
        Actor* corpse = birch->GetCorpse();
        ASSERT_NE(corpse, nullptr);
        RunToArenaFrame(SampleArena::kFirstDeath + 60);
        EXPECT_NEAR(corpse->position.y, 0.0f, 0.35f) << "after a second";
        RunToArenaFrame(SampleArena::kFirstDeath + SampleArena::kEarlyRespawn + 1);
        EXPECT_NEAR(corpse->position.y, 0.0f, 0.35f) << "after a second and a half";
        EXPECT_TRUE(birch->IsDeadFlagSet()) << "fire at 1.5 s does nothing";
        EXPECT_EQ(birch->GetCurrentStateIdOrZero(), DMPlayer::kDeadState);
        RunToArenaFrame(SampleArena::kFirstDeath + SampleArena::kRespawn);
        EXPECT_FALSE(birch->IsDeadFlagSet()) << "fire at 2.5 s respawns";
        EXPECT_EQ(birch->GetCurrentStateIdOrZero(), DMPlayer::kRespawnState);
        EXPECT_TRUE(birch->IsVisible());
        EXPECT_EQ(birch->m_deathPanel.Get(), nullptr);
        const int32_t point = SpawnPointAt(birch->position);
        ASSERT_GE(point, 0);
        EXPECT_LT(TurnFrom(point, birch->GetEulerAngles().y), 0.01f) << "facing as its point";
        Vec3 apart = birch->position - ash->position;
        apart.y = 0.0f;
        EXPECT_GT(apart.Length(), 3.0f) << "a point free within 3";
        EXPECT_FLOAT_EQ(birch->GetHealth(), 100.0f);
        WeaponInventory& arms = birch->GetInventory();
        EXPECT_EQ(arms.GetCurrentType(), 1) << "the war club";
        EXPECT_EQ(arms.GetAmmo(5, 0), 10) << "the sniper pistol";
        EXPECT_EQ(arms.GetAmmo(6, 0), 10) << "the shotgun";
    }

    {
        SCOPED_TRACE("the second kill ends the match");
        RunToArenaFrame(SampleArena::kSecondBlows[1] + 30);
        EXPECT_EQ(ash->GetKills(), 2);
        EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 2);
        EXPECT_FALSE(mode->timerActive) << "the limit reached";
        for (DMPlayer* player : {ash, birch})
            EXPECT_FALSE(player->IsVisible()) << player->GetPlayerName() << " frozen out of sight";
        // The last player's view fills the screen and looks at the marker.
        Actor* marker = Arena()->FindActorByName("EndGameCameraFocusMarker");
        ASSERT_NE(marker, nullptr);
        int32_t widened = 0;
        for (PlayerViewCamera* view : {ashView, birchView}) {
            int32_t l = 0, t = 0, r = 0, b = 0;
            view->GetView()->GetViewport(&l, &t, &r, &b);
            if (l == 0 && t == 0 && r == 640 && b == 480) {
                ++widened;
                FollowCamera* follow = AsFollowCamera(view->GetOverrideAttractor());
                ASSERT_NE(follow, nullptr);
                EXPECT_EQ(follow->GetFollowed(), marker);
                EXPECT_LT((view->lookAt - marker->position).Length(), 0.5f);
            }
        }
        EXPECT_EQ(widened, 1);
        ScoreboardScreen* board = FindActorOf<ScoreboardScreen>(Arena());
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->entries.Count(), 2u);
        EXPECT_STREQ(board->entries[0].name.CStr(), "ASH") << "the killer first";
        EXPECT_EQ(board->entries[0].kills, 2);
        EXPECT_EQ(board->entries[0].score, 2);
        EXPECT_STREQ(board->entries[1].name.CStr(), "BIRCH");

        RunToArenaFrame(SampleArena::kEarlyContinue + 5);
        EXPECT_TRUE(Arena() != nullptr && board->IsAlive()) << "a select before two seconds is ignored";
        ASSERT_TRUE(RunUntil(
            [] {
                Level* top = g_game->GetTopLevel();
                return top && PadScript::NamesLevel("FrontEndBackground", top->GetName());
            },
            6.0f));
        EXPECT_EQ(MultiplayerMode::GetRunning(), nullptr);
        EXPECT_FALSE(KavanGame::Get()->GetRules()->IsMultiplayer()) << "the default rules again";
        EXPECT_NE(g_game->GetTopLevel()->FindActorByName(Tools::SampleFrontEnd::kVersus), nullptr) << "the menu";
    }
}

// How far `bone` looks up against `parent` (radians): the turn of its
// forward axis toward the parent's up axis, in the figure's last pose.
float Tilt(Actor* actor, int32_t bone, int32_t parent)
{
    auto* mesh = dynamic_cast<AnimatedMesh*>(actor->visual ? actor->visual->GetMeshInstance() : nullptr);
    if (!mesh || !mesh->GetBoneMatrices() || mesh->GetBoneCount() <= bone)
        return NAN;
    const Matrix* bones = mesh->GetBoneMatrices();
    Vec3 up, ahead, childAhead;
    bones[parent].TransformVector(up, Vec3 {0.0f, 1.0f, 0.0f});
    bones[parent].TransformVector(ahead, Vec3 {0.0f, 0.0f, -1.0f});
    bones[bone].TransformVector(childAhead, Vec3 {0.0f, 0.0f, -1.0f});
    return std::atan2(Dot(childAhead, up), Dot(childAhead, ahead));
}

// The whole turn of `bone` against `parent` (radians), about any axis.
float Bend(Actor* actor, int32_t bone, int32_t parent)
{
    auto* mesh = dynamic_cast<AnimatedMesh*>(actor->visual ? actor->visual->GetMeshInstance() : nullptr);
    if (!mesh || !mesh->GetBoneMatrices() || mesh->GetBoneCount() <= bone)
        return NAN;
    const Matrix* bones = mesh->GetBoneMatrices();
    float trace = 0.0f;
    for (const Vec3& axis : {Vec3 {1.0f, 0.0f, 0.0f}, Vec3 {0.0f, 1.0f, 0.0f}, Vec3 {0.0f, 0.0f, 1.0f}}) {
        Vec3 a, b;
        bones[parent].TransformVector(a, axis);
        bones[bone].TransformVector(b, axis);
        trace += Dot(a, b);
    }
    return std::acos(std::clamp((trace - 1.0f) * 0.5f, -1.0f, 1.0f));
}

// The motion the actor's figure plays now, as its type's file name; empty
// for none.
std::string PlayingFile(Actor* actor)
{
    auto* mesh = dynamic_cast<AnimatedMesh*>(actor->visual ? actor->visual->GetMeshInstance() : nullptr);
    const int32_t index = mesh ? mesh->GetCurrentAnimation() : -1;
    const ActorType* type = actor->GetType();
    if (!type || index < 0 || index >= int32_t(type->GetAnimationFiles().Count()))
        return "";
    const std::string file = type->GetAnimationFiles()[size_t(index)].animationFile.CStr();
    return file.substr(file.rfind('/') + 1);
}

// The body states the visible players are in now, each with the motion
// its figure plays; every such state has a motion of its own.
std::map<std::string, std::string> StatesAndMotions(DMPlayer* const (&players)[2])
{
    std::map<std::string, std::string> seen;
    for (DMPlayer* player : players) {
        const int32_t state = player->GetCurrentStateIdOrZero();
        const ModeTableRow* row = player->FindModeById(state);
        if (!row || !player->IsVisible())
            continue;
        seen[row->name] = PlayingFile(player);
        // Every motion keys the head's turned frame: else it faces backward.
        EXPECT_LT(Bend(player, Tools::SampleArenaFigure::kHead, Tools::SampleArenaFigure::kNeck), 1.0f)
            << player->GetPlayerName() << " in " << row->name;
        EXPECT_NE(player->FindModeAnimation(state), nullptr)
            << player->GetPlayerName() << " in " << row->name << " has no motion of its own";
    }
    return seen;
}

using Motions = std::map<std::string, std::string>;

// Runs the script to the arena's frame `end`; the states seen and their motions.
Motions RunAndWatch(const std::function<int32_t()>& frame, const std::function<void()>& step, DMPlayer* const (&players)[2],
                    int32_t end)
{
    Motions seen;
    while (frame() < end && !::testing::Test::HasFatalFailure()) {
        step();
        for (const auto& [state, file] : StatesAndMotions(players)) {
            if (!seen.count(state))
                seen[state] = file;
            EXPECT_EQ(file, seen[state]) << state << " changed its motion";
        }
    }
    return seen;
}

void ExpectMotions(const Motions& seen, const Motions& expected)
{
    for (const auto& [state, file] : expected) {
        auto found = seen.find(state);
        EXPECT_EQ(found == seen.end() ? "(not entered)" : found->second, file) << state;
    }
}

TEST_F(SampleWorldArena, TheDuelsBodyStatesPlayTheirOwnMotions)
{
    StartTheDuel();
    DMPlayer* const players[2] = {Player("ASH"), Player("BIRCH")};
    const Motions seen = RunAndWatch([this] { return ArenaFrame(); }, [this] { Frame(); }, players,
                                     SampleArena::kSecondBlows[1] - 1);
    ExpectMotions(seen, {{"OneHandIdle", "Idle.anm"},
                         {"OneHandAlertIdle", "Ready.anm"},
                         {"OneHandMoveForward", "Run.anm"},
                         {"OneHandStrafeLeft", "Strafe.anm"},
                         {"OneHandStrafeRight", "Strafe.anm"},
                         {"WarclubAttack", "ClubSwing.anm"},
                         {"Damaged", "Flinch.anm"},
                         {"Respawn", "Respawn.anm"}});
    Actor* corpse = players[1]->GetCorpse();
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(PlayingFile(corpse), "Die.anm");
}

TEST_F(SampleWorldArena, TheJumpsPlayTheirOwnMotions)
{
    StartTheDuel("", SampleArena::kPowerUpScript);
    DMPlayer* const players[2] = {Player("ASH"), Player("BIRCH")};
    const Motions seen = RunAndWatch([this] { return ArenaFrame(); }, [this] { Frame(); }, players,
                                     SampleArena::kPowerUpEnd - 1);
    ExpectMotions(seen, {{"Jump", "Jump.anm"}, {"Fall", "Fall.anm"}, {"OneHandStrafeRight", "Strafe.anm"}});
}

// The head follows the camera's pitch up to 0.47 looking up, the torso
// only in an aiming state (the club's blow), where the head rides with it.
TEST_F(SampleWorldArena, TheHeadAndTorsoTurnWithTheCamerasPitch)
{
    using Figure = Tools::SampleArenaFigure;
    StartTheDuel();
    DMPlayer* ash = Player("ASH");
    struct Case {
        int32_t frame;
        float pitchDegrees;
        int32_t state;
        float torso, head;  // radians looking up
    };
    const float r20 = 20.0f * 3.14159265f / 180.0f, r40 = 40.0f * 3.14159265f / 180.0f;
    const Case cases[] = {
        {100, 20.0f, 65, 0.0f, r20},                    // walking: the head alone
        {104, 40.0f, 65, 0.0f, 0.47f},                  // clamped looking up
        {108, -40.0f, 65, 0.0f, -r40},                  // not looking down
        {SampleArena::kFirstBlows[0] + 4, 20.0f, 153, r20, 0.0f},  // the blow aims
        {SampleArena::kFirstBlows[0] + 8, -40.0f, 153, -r40, 0.0f},
    };
    for (const Case& c : cases) {
        RunToArenaFrame(c.frame - 1);
        ash->m_viewPitch = c.pitchDegrees;
        Frame();
        ASSERT_EQ(ash->GetCurrentStateIdOrZero(), c.state) << "frame " << c.frame;
        const float torso = Tilt(ash, Figure::kTorso, Figure::kSpine), head = Tilt(ash, Figure::kHead, Figure::kNeck);
        EXPECT_NEAR(torso, c.torso, 0.01f) << "torso, frame " << c.frame;
        EXPECT_NEAR(head, c.head, 0.01f) << "head, frame " << c.frame;
        // Toward where the camera looks: up when it looks up.
        auto* view = static_cast<PlayerViewCamera*>(ash->GetCamera());
        ASSERT_NE(view, nullptr);
        const Vec3 look = view->lookAt - view->position;
        EXPECT_GT((c.torso != 0.0f ? torso : head) * look.y, 0.0f) << "frame " << c.frame << ", look " << look.y;
        // The head's callback: the incoming matrix turned about its own x by
        // minus the clamped pitch (not at all while aiming), its place kept.
        Matrix in;
        in.SetIdentity();
        in.RotateY(2.5f);
        in.RotateX(0.3f);
        in.m[3][0] = 0.1f;
        in.m[3][1] = 0.07f;
        const float p = c.torso != 0.0f ? 0.0f : std::min(c.pitchDegrees * 3.14159265f / 180.0f, 0.47f);
        const Matrix out = ash->HeadBoneTransform(in);
        const Vec3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        const Vec3 turned[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, std::cos(p), -std::sin(p)}, {0.0f, std::sin(p), std::cos(p)}};
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 got, want;
            out.TransformVector(got, axes[axis]);
            in.TransformVector(want, turned[axis]);
            EXPECT_NEAR((got - want).Length(), 0.0f, 1e-5f) << "axis " << axis << ", frame " << c.frame;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(out.m[3][k], in.m[3][k]) << "frame " << c.frame;
        ash->m_viewPitch = 0.0f;
    }
}

// A projectile's hit on a walking player bends its upper body: the flinch
// grows to its full turn at a quarter second and is gone with its
// countdown at half a second.
TEST_F(SampleWorldArena, AHitFlinchesTheUpperBody)
{
    using Figure = Tools::SampleArenaFigure;
    StartTheDuel();
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    RunToArenaFrame(100);
    ASSERT_EQ(ash->GetCurrentStateIdOrZero(), 65) << "walking: no idle kind";
    EXPECT_FALSE(ash->IsFlinchEnabled());
    EXPECT_NEAR(Bend(ash, Figure::kUpperBody, Figure::kTorso), 0.0f, 0.01f);
    Particle shot;
    shot.m_previousPosition = ash->position + Vec3 {0.0f, 1.4f, -0.5f};
    shot.m_velocity = Vec3 {0.0f, 0.0f, 20.0f};
    DamageInfo hit(5.0f, 0);
    hit.source = birch;
    hit.extra = &shot;
    ash->TakeDamage(hit, true);
    ASSERT_TRUE(ash->IsFlinchEnabled());
    EXPECT_EQ(ash->GetCurrentStateIdOrZero(), 65) << "a flinch is no state";
    float peak = 0.0f, peakAt = 0.0f, lastTime = 0.0f;
    while (ash->IsFlinchEnabled() && !HasFatalFailure()) {
        Frame();
        if (!ash->IsFlinchEnabled())
            break;
        const float t = ash->m_flinchTimer.elapsed, bend = Bend(ash, Figure::kUpperBody, Figure::kTorso);
        lastTime = t;
        if (bend > peak) {
            peak = bend;
            peakAt = t;
        }
        ASSERT_LT(t, 0.6f) << "the flinch outlives its countdown";
    }
    // The flinch's full turn is a quarter of a half turn.
    EXPECT_NEAR(peakAt, 0.25f, 0.03f);
    EXPECT_NEAR(peak, 0.785f, 0.03f);
    EXPECT_GT(lastTime, 0.45f);
    EXPECT_FALSE(ash->IsFlinchEnabled());
    EXPECT_EQ(ash->m_flinchTimer.elapsed, 0.0f);
    Frame();
    EXPECT_NEAR(Bend(ash, Figure::kUpperBody, Figure::kTorso), 0.0f, 0.01f) << "upright again";
}

// The power-ups' script: pad 0's player walks over the jump boots, the
// shield belt and the speed boost east of its start, then jumps four times.
TEST_F(SampleWorldArena, PowerUpsWork)
{
    StartTheDuel("", SampleArena::kPowerUpScript);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    auto* hud = static_cast<MultiplayerHud*>(ash->GetHud());
    ASSERT_NE(hud, nullptr);
    RunToArenaFrame(SampleArena::kJumps[0] - 30);

    // All three taken from their spawners.
    for (const char* name : {"powerup_boots", "powerup_shield", "powerup_speed"}) {
        MPPickup* spawner = AsMPPickup(Arena()->FindActorByName(name));
        ASSERT_NE(spawner, nullptr) << name;
        EXPECT_EQ(spawner->GetPlaced(), nullptr) << name;
    }
    // The boots: three charges, shown as the icon's third frame.
    EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kJumpBootsLevel), 3);
    ASSERT_NE(hud->m_jumpBoots, nullptr);
    EXPECT_TRUE(hud->m_jumpBoots->visible);
    EXPECT_EQ(hud->m_jumpBoots->currentFrame, 2);
    // The speed boost: its factor and the meter's first frame.
    EXPECT_FLOAT_EQ(ash->m_speedFactor, 1.3f);
    ASSERT_NE(hud->m_meters[0], nullptr);
    EXPECT_TRUE(hud->m_meters[0]->visible);
    EXPECT_EQ(hud->m_meters[0]->currentFrame, 0);
    // The shield belt takes a blow whole.
    EXPECT_FLOAT_EQ(ash->GetShieldEnergy(), 100.0f);
    DamageInfo blow(30.0f, 0);
    blow.source = birch;
    ash->TakeDamage(blow, true);
    EXPECT_FLOAT_EQ(ash->GetHealth(), 100.0f) << "health unchanged";
    EXPECT_FLOAT_EQ(ash->GetShieldEnergy(), 70.0f);
    RunToArenaFrame(SampleArena::kJumps[0] - 1);

    // Each jump's height: three boosted, a plain fourth.
    float peaks[4] = {};
    for (int32_t jump = 0; jump < 4; ++jump) {
        const int32_t end = jump < 3 ? SampleArena::kJumps[jump + 1] - 1 : SampleArena::kPowerUpEnd - 1;
        const float floor = ash->position.y;
        float peak = floor;
        while (ArenaFrame() < end && !HasFatalFailure()) {
            Frame();
            peak = std::max(peak, ash->position.y);
        }
        peaks[jump] = peak - floor;
        EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kJumpBootsLevel), std::max(0, 2 - jump)) << "after jump " << jump;
    }
    for (int32_t jump = 0; jump < 3; ++jump)
        EXPECT_GT(peaks[jump], 2.0f * peaks[3]) << "boosted jump " << jump << " against the plain " << peaks[3];
    EXPECT_GT(peaks[3], 0.5f) << "the plain jump still jumps";
}

} // namespace

// The other modes, each chosen on the menu (right on "Versus") and played by
// its sample script: the mode is the one named beside "Versus", and its
// things are in the arena.
class SampleWorldArenaModes : public SampleWorldArena {
protected:
    // Starts the mode's script; checks the menu showed the mode's name and
    // that the running mode is that number's.
    void StartTheMode(const SampleArena::ModeScript& script, const char* name, uint32_t bit)
    {
        std::string error;
        ASSERT_TRUE(m_script.LoadFile(dir.Path() + "/" + std::string(script.file).substr(2), &error)) << error;
        InstallPadScript(&m_script);
        Start();
        ASSERT_TRUE(RunUntil([] { return FindWidget(Tools::SampleFrontEnd::kModeLabel) != nullptr; }, 2.0f));
        Widget* label = FindWidget(Tools::SampleFrontEnd::kModeLabel);
        ASSERT_TRUE(RunUntil([&] { return !Arena() && std::string(label->GetText()).find(script.mode) != std::string::npos; }, 2.0f))
            << "the menu names " << script.mode;
        ASSERT_TRUE(RunUntil([] { return Player("ASH") && Player("BIRCH"); }, 10.0f));
        MultiplayerMode* mode = MultiplayerMode::GetRunning();
        ASSERT_NE(mode, nullptr);
        EXPECT_STREQ(mode->GetName(), name);
        EXPECT_EQ(mode->GetModeBit(), bit);
        EXPECT_EQ(KavanGame::Get()->FindHistoryFile("Multiplayer.hst")->GetValue(1), script.modeNumber);
    }
    static Widget* FindWidget(const char* name)
    {
        Level* top = g_game->GetTopLevel();
        Actor* actor = top ? top->FindActorByName(name) : nullptr;
        return actor ? AsWidget(actor) : nullptr;
    }
};

// ASH (team 0, south) takes team 1's torch at the north base and touches its
// own at home: a capture, 10 points; the torches and stands stand on their
// points, the team-1 torch back home after the capture.
TEST_F(SampleWorldArenaModes, CaptureTheFlagScoresACapture)
{
    StartTheMode(SampleArena::kCaptureScript, "ClassicCTF", MultiplayerMode::kCaptureTheFlag);
    ClassicCtfMode* mode = ClassicCtfMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    ASSERT_TRUE(ash->GetTeam() && birch->GetTeam());
    EXPECT_EQ(ash->GetTeam()->GetSide(), 0);
    EXPECT_EQ(birch->GetTeam()->GetSide(), 1);
    EXPECT_NE(mode->options & 0x1, 0u) << "team play";
    for (const SampleArena::Base& base : SampleArena::kBases) {
        Flag* flag = mode->GetFlag(base.team);
        ASSERT_NE(flag, nullptr) << base.point;
        EXPECT_NEAR(flag->position.x, base.x, 0.01f) << base.point;
        EXPECT_NEAR(flag->position.z, base.z, 0.01f) << base.point;
    }
    Flag* theirs = mode->GetFlag(1);
    const Vec3 home = theirs->position;
    bool carried = false;
    while (ArenaFrame() < 600 && !HasFatalFailure()) {
        Frame();
        carried = carried || theirs->GetCarrier() == ash;
    }
    EXPECT_TRUE(carried) << "ASH took the north torch";
    auto* record = static_cast<CtfScoreRecord*>(ash->GetScoreRecord());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->captures, 1);
    EXPECT_EQ(record->GetScore(), ClassicCtfMode::kCapturePoints);
    EXPECT_EQ(theirs->GetCarrier(), nullptr);
    EXPECT_LT((theirs->position - home).Length(), 0.01f) << "the captured torch is home again";
    EXPECT_TRUE(mode->timerActive) << "one capture is below the limit of 2";
    for (const char* name : {"StoneTorchStand", "FireTorchStand"}) {
        Actor* stand = Arena()->FindActorByName(name);
        ASSERT_NE(stand, nullptr) << name;
        // A sphere of radius 1 swept down from the point rests on the floor.
        EXPECT_NEAR(stand->position.y, 1.0f, 0.01f) << name << " stands on the floor";
    }
}

// ASH (team 0) takes the middle torch and carries it into "HumanBase": the
// single-flag capture scores 10 and the torch goes back to the middle.
TEST_F(SampleWorldArenaModes, SingleFlagIsCarriedHome)
{
    StartTheMode(SampleArena::kSingleFlagScript, "SingleFlagCTF", MultiplayerMode::kSingleFlag);
    ClassicCtfMode* mode = ClassicCtfMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    Flag* flag = mode->GetFlag(0);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag, mode->GetFlag(1)) << "one flag for both sides";
    EXPECT_NEAR(flag->position.x, 0.0f, 0.01f);
    EXPECT_NEAR(flag->position.z, 0.0f, 0.01f);
    DMPlayer* ash = Player("ASH");
    bool carried = false;
    while (ArenaFrame() < 600 && !HasFatalFailure()) {
        Frame();
        carried = carried || flag->GetCarrier() == ash;
    }
    EXPECT_TRUE(carried);
    auto* record = static_cast<CtfScoreRecord*>(ash->GetScoreRecord());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->captures, 1);
    EXPECT_EQ(record->GetScore(), ClassicCtfMode::kCapturePoints);
    EXPECT_NEAR(flag->position.z, 0.0f, 0.01f) << "back in the middle";
}

// ASH walks over the predator pickup in the middle: it becomes the predator
// (health 200); the pickup is only placed in this mode.
TEST_F(SampleWorldArenaModes, ThePredatorPickupMakesAPredator)
{
    StartTheMode(SampleArena::kPredatorScript, "Predator", MultiplayerMode::kPredator);
    PredatorMode* mode = PredatorMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    MPPickup* spawner = AsMPPickup(Arena()->FindActorByName(SampleArena::kPredatorSpawner.name));
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->GetPlaced(), nullptr);
    EXPECT_EQ(spawner->GetPlaced()->GetPickupType(), 53);
    EXPECT_EQ(mode->GetPredator(), nullptr);
    DMPlayer* ash = Player("ASH");
    while (ArenaFrame() < 600 && !HasFatalFailure() && !mode->GetPredator())
        Frame();
    EXPECT_EQ(mode->GetPredator(), ash);
    EXPECT_EQ(ash->health->health, 200.0f);
}

// ASH takes the bag in the middle and holds it: the bag rides over it and
// its score counts the whole seconds carried.
TEST_F(SampleWorldArenaModes, TheBagHolderScores)
{
    StartTheMode(SampleArena::kBagTagScript, "BagTag", MultiplayerMode::kBagTag);
    BagTagMode* mode = BagTagMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    BagActor* bag = mode->GetBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_STREQ(bag->GetName(), SampleArena::kBag);
    DMPlayer* ash = Player("ASH");
    int32_t takenAt = -1;
    while (ArenaFrame() < 600 && !HasFatalFailure()) {
        Frame();
        if (takenAt < 0 && mode->GetCarrier() == ash)
            takenAt = ArenaFrame();
    }
    ASSERT_GE(takenAt, 0) << "ASH took the bag";
    EXPECT_EQ(mode->GetCarrier(), ash);
    EXPECT_GT(bag->position.y, ash->position.y + 2.0f) << "above the carrier's head";
    const int32_t seconds = (600 - takenAt) / 60;
    EXPECT_GE(ash->GetScoreRecord()->GetScore(), seconds - 1);
    EXPECT_LE(ash->GetScoreRecord()->GetScore(), seconds + 1);
    EXPECT_GE(seconds, 3);
    EXPECT_EQ(Player("BIRCH")->GetScoreRecord()->GetScore(), 0);
}
