// The sample's match in the running game: "Versus" on the menu starts a
// split-screen deathmatch of the two joined local players in the arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
#include "Game/Actors/Multiplayer/CompyPlayer.h"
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
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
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
#include "tools/MultiplayerTables.h"
#include "tools/SampleArena.h"
#include "tools/SampleArenaFigure.h"
#include "tools/SampleArenaSky.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SampleSky.h"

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

// Each view looks at the other view's player (across the floor, within a
// tenth of a radian), as a duel that can be watched needs.
void ExpectFaceToFace(PlayerViewCamera* first, PlayerViewCamera* second)
{
    for (PlayerViewCamera* view : {first, second}) {
        const Player* other = (view == first ? second : first)->GetPlayer();
        ASSERT_NE(other, nullptr);
        Vec3 look = view->lookAt - view->position, toward = other->position - view->position;
        look.y = toward.y = 0.0f;
        ASSERT_GT(look.Length(), 0.01f);
        ASSERT_GT(toward.Length(), 0.01f);
        EXPECT_GT(Dot(look, toward) / (look.Length() * toward.Length()), std::cos(0.1f))
            << (view == first ? "the first view" : "the second view");
    }
}

// The level's cameras, each a player's view ("view") or another ("other").
std::vector<std::string> CameraKinds(Level* level)
{
    std::vector<std::string> kinds;
    for (int32_t i = 0; i < int32_t(level->GetCameraCount()); ++i)
        kinds.push_back(AsPlayerViewCamera(level->GetCamera(i)) ? "view" : "other");
    return kinds;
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
    // The views are the arena's only cameras: a default camera would be
    // drawn over the first view.
    EXPECT_EQ(CameraKinds(Arena()), (std::vector<std::string>{"view", "view"}));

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
    std::set<std::string> looks;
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
        // Each is seen, as a look of its own.
        EXPECT_TRUE(placed->IsVisible()) << spawner.name;
        EXPECT_TRUE(placed->visual && placed->visual->GetMeshInstance()) << spawner.name << " has no mesh";
        looks.insert(placed->GetMeshFile());
    }
    EXPECT_EQ(looks.size(), std::size(SampleArena::kSpawners));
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
        // Face to face: each view looks at the other player, within a
        // tenth of a radian.
        ExpectFaceToFace(ashView, birchView);
        Vec3 apart = birch->position - ash->position;
        apart.y = 0.0f;
        EXPECT_LT(apart.Length(), SampleArena::kClubReach) << "within the club's reach";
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
        SCOPED_TRACE("they face each other again");
        RunToArenaFrame(SampleArena::kSecondBlows[0] - 1);
        ExpectFaceToFace(ashView, birchView);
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
        // The menu the player came back to waits for the player: no idle start.
        Level* menu = g_game->GetTopLevel();
        RunUntil([menu] { return g_game->GetTopLevel() != menu; }, 2.0f * Tools::SampleFrontEnd::kIdleSeconds);
        EXPECT_EQ(g_game->GetTopLevel(), menu) << "the menu went on by itself";
    }
}

// The players collide with each other ("Collides" takes the player bit):
// walked at each other, face to face, far past where the duel stops, they
// meet body to body and stay apart, and neither view goes inside the other
// player's body (once it stood inside and the view lost the level).
TEST_F(SampleWorldArena, ThePlayersCannotWalkIntoEachOther)
{
    using A = SampleArena;
    Tools::PadScriptWriter w;
    w.Frame(1, {"kPadKeyDown"}).Frame(3, {"kPadKeyConfirm"}).After("Arena");
    for (int pad : {0, 1}) {
        w.Pad(pad);
        w.Span(0, A::kFaceTurn[0] - 1, {});
        w.Span(A::kFaceTurn[0], A::kFaceTurn[1], {}, -1.0f, 0.0f);
        w.Span(A::kFaceTurn[1] + 1, A::kCloseIn - 1, {});
        w.Span(A::kCloseIn, A::kCloseIn + 300, {"kPadMoveForward"});
    }
    StartTheDuel(w.Str());
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    ASSERT_TRUE(ash && birch);
    // The waists' spheres (the widest) touch at the sum of their radii.
    const float touching = 2 * 0.5f;
    float closest = 1e9f;
    auto apart = [](const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    while (ArenaFrame() < A::kCloseIn + 300 && !HasFatalFailure()) {
        Frame();
        const float now = apart(ash->position, birch->position);
        closest = std::min(closest, now);
        ASSERT_GT(now, touching - 0.05f) << "inside each other at arena frame " << ArenaFrame();
        for (DMPlayer* viewer : {ash, birch}) {
            const DMPlayer* other = viewer == ash ? birch : ash;
            ASSERT_NE(viewer->GetCamera(), nullptr);
            EXPECT_GT(apart(viewer->GetCamera()->position, other->position), 0.5f)
                << viewer->GetPlayerName() << "'s view inside the other at arena frame " << ArenaFrame();
        }
    }
    EXPECT_LT(closest, touching + 0.3f) << "they met";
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

// The power-ups' script walks on north over the other six: each does, the
// moment it is taken, what it gives; then the regeneration heals 2 a second,
// the empathy plate halves a blow and sends the half back to the attacker,
// and the death helmet (which took the power and regeneration boosts away)
// bites 15 after 5 s.
TEST_F(SampleWorldArena, TheOtherPowerUpsWork)
{
    StartTheDuel("", SampleArena::kPowerUpScript);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    auto* hud = static_cast<MultiplayerHud*>(ash->GetHud());
    ASSERT_NE(hud, nullptr);
    auto shown = [](CScreenSprite* sprite, int32_t frame) {
        return sprite && sprite->visible && (frame < 0 || sprite->currentFrame == frame);
    };
    struct Case {
        const char* spawner;
        std::function<void()> taken;
    };
    const Case cases[] = {
        {"powerup_regeneration",
         [&] {
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kRegenerationLevel), 1);
             EXPECT_TRUE(ash->m_regenerationTimer.IsRunning());
             EXPECT_TRUE(shown(hud->m_meters[3], 0));
             ash->SetHealth(90.0f, false, false);
         }},
        {"powerup_power",
         [&] {
             EXPECT_FLOAT_EQ(ash->GetDamageFactor(), 1.2f);
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kPowerLevel), 1);
             EXPECT_TRUE(shown(hud->m_meters[2], 0));
         }},
        {"powerup_cloak",
         [&] {
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kCloakLevel), 5);
             EXPECT_TRUE(ash->m_cloakTimer.IsRunning());
             EXPECT_GE(ash->m_cloakEntries[0], 0) << "the body shimmers";
             EXPECT_FALSE(ash->IsVisible());
         }},
        {"powerup_empathy",
         [&] {
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kEmpathyPlateLevel), 300);
             EXPECT_TRUE(shown(hud->m_empathyPlate, -1));
         }},
        {"powerup_health",
         [&] {
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kHealthLevel), 1);
             EXPECT_FLOAT_EQ(ash->GetMaxHealth(), 120.0f);
             EXPECT_TRUE(shown(hud->m_meters[1], 0));
         }},
        {"powerup_helmet",
         [&] {
             EXPECT_FLOAT_EQ(ash->GetDamageFactor(), 3.0f) << "not on top of the power boost";
             EXPECT_TRUE(ash->m_helmetTimer.IsRunning());
             EXPECT_TRUE(shown(hud->m_deathHelmet, 0));
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kPowerLevel), 0);
             EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kRegenerationLevel), 0);
             EXPECT_FALSE(ash->m_regenerationTimer.IsRunning());
             EXPECT_FALSE(shown(hud->m_meters[2], -1) || shown(hud->m_meters[3], -1));
         }},
    };
    std::map<std::string, int32_t> takenAt;
    auto spawnerOf = [](const char* name) { return AsMPPickup(Arena()->FindActorByName(name)); };
    RunToArenaFrame(SampleArena::kWalkOn[0] - 1);
    for (const Case& c : cases) {
        ASSERT_NE(spawnerOf(c.spawner), nullptr) << c.spawner;
        ASSERT_NE(spawnerOf(c.spawner)->GetPlaced(), nullptr) << c.spawner << " is there in a deathmatch";
    }
    float healthAtPlate = 0.0f, birchAtPlate = 0.0f, lastHealth = -1.0f;
    int32_t heals = 0;
    while (ArenaFrame() < SampleArena::kWalkToHelmet[1] + 30 && !HasFatalFailure()) {
        Frame();
        for (const Case& c : cases) {
            if (takenAt.count(c.spawner) || spawnerOf(c.spawner)->GetPlaced())
                continue;
            SCOPED_TRACE(c.spawner);
            takenAt[c.spawner] = ArenaFrame();
            c.taken();
            if (std::string(c.spawner) == "powerup_empathy") {
                // BIRCH's blow of 200: the shield from the first walk takes
                // 100, the plate half the rest.
                healthAtPlate = ash->GetHealth();
                birchAtPlate = birch->GetHealth();
                DamageInfo blow(200.0f, 0);
                blow.source = birch;
                ash->TakeDamage(blow, true);
                EXPECT_FLOAT_EQ(ash->GetShieldEnergy(), 0.0f);
                EXPECT_FLOAT_EQ(ash->GetHealth(), healthAtPlate - 50.0f);
                EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kEmpathyPlateLevel), 250);
            }
        }
        // From the blow to the helmet the regeneration heals in steps of 2.
        if (takenAt.count("powerup_empathy") && !takenAt.count("powerup_helmet") && ash->GetHealth() != lastHealth) {
            if (lastHealth > 0.0f) {
                EXPECT_FLOAT_EQ(ash->GetHealth() - lastHealth, 2.0f) << "frame " << ArenaFrame();
                ++heals;
            }
            lastHealth = ash->GetHealth();
        }
    }
    for (const Case& c : cases)
        EXPECT_TRUE(takenAt.count(c.spawner)) << c.spawner << " was not taken";
    ASSERT_FALSE(HasFailure());
    EXPECT_LT(takenAt["powerup_empathy"], SampleArena::kWalkToHelmet[0]) << "the walk on took five";
    EXPECT_LT(takenAt["powerup_health"], SampleArena::kWalkToHelmet[0]);
    EXPECT_GT(takenAt["powerup_helmet"], SampleArena::kWalkToHelmet[0]);
    // The plate's blast flew to BIRCH and hurt it by the half it kept, made
    // stronger by ASH's power boost.
    EXPECT_NEAR(birch->GetHealth(), birchAtPlate - 50.0f * 1.2f, 0.01f);
    EXPECT_EQ(Arena()->FindActorByName("EmpathyBlast"), nullptr) << "gone with its touch";
    // Healed once a second from the blow until the helmet.
    const int32_t seconds = (takenAt["powerup_helmet"] - takenAt["powerup_empathy"]) / 60;
    EXPECT_GE(seconds, 2);
    EXPECT_NEAR(heals, seconds, 1);
    EXPECT_FLOAT_EQ(ash->GetHealth(), healthAtPlate - 50.0f + 2.0f * float(heals));

    // The helmet bites 15 five seconds after it was put on.
    const float before = ash->GetHealth();
    RunToArenaFrame(takenAt["powerup_helmet"] + 295);
    EXPECT_FLOAT_EQ(ash->GetHealth(), before) << "nothing before 5 s";
    RunToArenaFrame(takenAt["powerup_helmet"] + 305);
    EXPECT_FLOAT_EQ(ash->GetHealth(), before - 15.0f);
    EXPECT_TRUE(shown(hud->m_deathHelmet, 1)) << "the active frame";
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
        // The pickups and power-ups lie there in every mode on foot.
        for (const SampleArena::Spawner& spawner : SampleArena::kSpawners) {
            MPPickup* spawned = AsMPPickup(Arena()->FindActorByName(spawner.name));
            ASSERT_NE(spawned, nullptr) << spawner.name;
            EXPECT_NE(spawned->GetPlaced(), nullptr) << spawner.name << " in " << script.mode;
        }
    }
    static Widget* FindWidget(const char* name)
    {
        Level* top = g_game->GetTopLevel();
        Actor* actor = top ? top->FindActorByName(name) : nullptr;
        return actor ? AsWidget(actor) : nullptr;
    }
};

// Right on "Versus" steps through the eight modes and round to the first;
// left goes back the same way; the label names each.
TEST_F(SampleWorldArenaModes, LeftAndRightStepThroughTheEightModes)
{
    const int32_t order[8] = {2, 3, 4, 5, 6, 12, 13, 1};
    Tools::PadScriptWriter w;
    w.Frame(1, {"kPadKeyDown"});
    for (int32_t i = 0; i < 16; ++i)
        w.Frame(3 + 3 * i, {i < 8 ? "kPadKeyRight" : "kPadKeyLeft"});
    std::string error;
    ASSERT_TRUE(m_script.Parse(w.Str(), &error)) << error;
    InstallPadScript(&m_script);
    Start();
    for (int32_t i = 0; i < 16; ++i) {
        while (app->FrameCounter() <= uint32_t(3 + 3 * i + 2) && !HasFatalFailure())
            Frame();
        // Right: order[i]; left from 1: back through 13, 12, ... to 1.
        const int32_t expected = i < 8 ? order[i] : (i < 15 ? order[14 - i] : 1);
        EXPECT_EQ(KavanGame::Get()->FindHistoryFile("Multiplayer.hst")->GetValue(1), expected) << "press " << i;
        Widget* label = FindWidget(Tools::SampleFrontEnd::kModeLabel);
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->GetText(), Tools::SampleFrontEnd::ModeName(expected)) << "press " << i;
    }
}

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
    // Each wears its team's colours: two meshes, neither the deathmatch's.
    ASSERT_TRUE(ash->visual && birch->visual);
    EXPECT_TRUE(ash->visual->GetGeometry().IsValid());
    EXPECT_FALSE(ash->visual->GetGeometry() == birch->visual->GetGeometry()) << "one look for two teams";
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

// Last man standing with a third player: BIRCH, knocked out, presses fire
// and plays on as a compy in its own view (25 health, its pad, the notice);
// the compy runs, dies into its own corpse, and when ASH wins the round the
// compy goes and BIRCH has its view back.
TEST_F(SampleWorldArenaModes, AKnockedOutPlayerPlaysOnAsACompy)
{
    Tools::GameHistoryFile join = Tools::GameHistoryWriter::File("MultiPlayerJoin.hst");
    join.items[14] = "Player 3 joined <1>";
    std::ofstream(dir.Path() + "/Data/History/MultiPlayerJoin.hst", std::ios::binary)
        << Tools::GameHistoryWriter::Table(join).Str();
    StartTheMode(SampleArena::kLastManStandingScript, "ClassicDeathmatch", MultiplayerMode::kLastManStanding);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    DMPlayer* cedar = Player("CEDAR");
    ASSERT_TRUE(ash && birch && cedar);
    auto* view = static_cast<PlayerViewCamera*>(birch->GetCamera());
    ASSERT_NE(view, nullptr);
    auto compyOf = [] {
        for (DMPlayer* p = FindMPPlayerInLevel(Arena()); p; p = FindNextMPPlayerInLevel(p, Arena()))
            if (p->IsCompy() && !p->deletePending)
                return static_cast<CompyPlayer*>(p);
        return static_cast<CompyPlayer*>(nullptr);
    };
    auto blow = [](DMPlayer* from, DMPlayer* to, float amount) {
        DamageInfo hit(amount, 0);
        hit.source = from;
        to->TakeDamage(hit, true);
    };

    RunToArenaFrame(SampleArena::kKnockOut);
    blow(ash, birch, 200.0f);
    ASSERT_TRUE(birch->IsDeadFlagSet());
    RunToArenaFrame(SampleArena::kCompyFire - 1);
    EXPECT_EQ(compyOf(), nullptr) << "not before its fire";
    Frame();
    CompyPlayer* compy = compyOf();
    ASSERT_NE(compy, nullptr) << "fire 2.5 s after the knock-out makes the compy";
    EXPECT_NE(std::string(compy->GetType()->GetName().CStr()).find("compyplayer.atr"), std::string::npos);
    EXPECT_STREQ(compy->GetPlayerName(), "BIRCH");
    EXPECT_EQ(compy->GetOrigin(), birch);
    EXPECT_EQ(birch->GetCurrentStateIdOrZero(), DMPlayer::kIdleNoControl) << "it waits without control";
    EXPECT_FALSE(birch->IsDeadFlagSet());
    EXPECT_FLOAT_EQ(compy->GetHealth(), 25.0f);
    EXPECT_FLOAT_EQ(compy->GetMaxHealth(), 25.0f);
    EXPECT_EQ(compy->GetPadIndex(), 1);
    EXPECT_EQ(view->GetPlayer(), compy) << "it plays in BIRCH's view";
    EXPECT_GE(SpawnPointAt(compy->position), 0) << "at a spawn point";
    EXPECT_STREQ(compy->GetNoticeText(),
                 Tools::MultiplayerTables::Table("MultiLastManStanding.txm").entries[4].c_str());
    ASSERT_NE(compy->GetNotice(), nullptr);
    EXPECT_TRUE(ash->IsAlive() && cedar->IsAlive()) << "the round goes on";
    // It shows its free camera; its secondary fire swaps to its own (BIRCH's view).
    auto listed = [](Actor* camera) {
        for (int32_t i = 0; i < Arena()->GetCameraCount(); ++i)
            if (Arena()->GetCamera(i) == camera)
                return true;
        return false;
    };
    ASSERT_NE(compy->GetFreeCamera(), nullptr);
    EXPECT_TRUE(listed(compy->GetFreeCamera()));
    EXPECT_FALSE(listed(view));

    // Pad 1 runs it forward: it moves, playing its run.
    const Vec3 start = compy->position;
    bool ran = false;
    while (ArenaFrame() < SampleArena::kCompyRun[1] && !HasFatalFailure()) {
        Frame();
        ran = ran || PlayingFile(compy) == "CompyRun.anm";
    }
    EXPECT_TRUE(ran);
    Vec3 moved = compy->position - start;
    moved.y = 0.0f;
    EXPECT_GT(moved.Length(), 3.0f);
    RunToArenaFrame(SampleArena::kCompyCamera - 1);
    EXPECT_TRUE(listed(compy->GetFreeCamera()));
    Frame();
    EXPECT_FALSE(listed(compy->GetFreeCamera()));
    EXPECT_TRUE(listed(view));
    RunToArenaFrame(SampleArena::kCompyCamera + 10);

    // Killed, it leaves a compy's corpse (held by nobody); the round still
    // goes on.
    blow(ash, compy, 30.0f);
    Frame();
    EXPECT_TRUE(compy->IsDeadFlagSet());
    Actor* found = Arena()->FindActorByName("DeadCompy");
    DeadPlayer* corpse = found ? AsDeadPlayer(found) : nullptr;
    ASSERT_NE(corpse, nullptr);
    EXPECT_NE(std::string(corpse->GetType()->GetName().CStr()).find("deadcompy.atr"), std::string::npos);
    EXPECT_LT((corpse->position - compy->position).Length(), 0.5f);
    EXPECT_TRUE(ash->IsAlive() && cedar->IsAlive());

    // ASH knocks out CEDAR, the last but one: ASH wins the round, the compy
    // goes, and BIRCH's view is BIRCH's again.
    blow(ash, cedar, 200.0f);
    Frame();
    Frame();
    EXPECT_EQ(compyOf(), nullptr);
    EXPECT_EQ(view->GetPlayer(), birch);
    EXPECT_EQ(birch->GetCamera(), view);
    EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 1) << "a round won";
}

// The flying deathmatch, the eighth mode on "Versus": both players start
// flying at their points in the sky arena, made from the flying player
// file; a kill counts, and the victim's fire brings it back flying.
TEST_F(SampleWorldArenaModes, TheFlyingDeathmatchStartsBothPlayersFlying)
{
    using Sky = Tools::SampleArenaSky;
    std::string error;
    ASSERT_TRUE(m_script.LoadFile(dir.Path() + "/" + std::string(SampleArena::kFlyingScript.file).substr(2), &error))
        << error;
    InstallPadScript(&m_script);
    Start();
    ASSERT_TRUE(RunUntil([] { return FindWidget(Tools::SampleFrontEnd::kModeLabel) != nullptr; }, 2.0f));
    Widget* label = FindWidget(Tools::SampleFrontEnd::kModeLabel);
    ASSERT_TRUE(RunUntil([&] { return std::string(label->GetText()) == "< Flying deathmatch >"; }, 2.0f));
    auto sky = [] {
        Level* top = g_game->GetTopLevel();
        return top && PadScript::NamesLevel(Sky::kLevelName, top->GetName()) ? top : nullptr;
    };
    auto player = [&](const char* name) {
        Actor* actor = sky() ? sky()->FindActorByName(name) : nullptr;
        return actor ? AsDMPlayer(actor) : nullptr;
    };
    ASSERT_TRUE(RunUntil([&] { return player("ASH") && player("BIRCH"); }, 10.0f));
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetModeBit(), MultiplayerMode::kFlyingDeathmatch);
    EXPECT_EQ(KavanGame::Get()->FindHistoryFile("Multiplayer.hst")->GetValue(1), 13);
    EXPECT_EQ(KavanGame::Get()->flightMode, 1);
    DMPlayer* ash = player("ASH");
    DMPlayer* birch = player("BIRCH");
    Vec3 starts[2];
    int32_t i = 0;
    for (DMPlayer* p : {ash, birch}) {
        SCOPED_TRACE(p->GetPlayerName());
        EXPECT_NE(std::string(p->GetType()->GetName().CStr()).find("flyingdmplayer.atr"), std::string::npos);
        EXPECT_EQ(p->GetPlayerType(), Player::kFlying);
        EXPECT_NEAR(p->position.y, Sky::kSpawnHeight + 1.0f, 0.01f) << "a unit over its point, as every respawn";
        starts[i++] = p->position;
    }
    EXPECT_GT((starts[0] - starts[1]).Length(), 10.0f) << "at two points";
    EXPECT_EQ(CameraKinds(sky()), (std::vector<std::string>{"view", "view"}));
    // The Sky's sky behind them, and the landmarks below.
    Actor* backdrop = sky()->FindActorByName(Sky::kBackdropName);
    ASSERT_NE(backdrop, nullptr);
    std::string shared = std::string(Tools::kSkyBackdropType).substr(std::string(Tools::kSkyBackdropType).rfind('/') + 1);
    std::transform(shared.begin(), shared.end(), shared.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_NE(std::string(backdrop->GetType()->GetName().CStr()).find(shared), std::string::npos) << "the Sky's own";
    for (const Sky::Pillar& pillar : Sky::kPillars) {
        Actor* actor = sky()->FindActorByName(pillar.name);
        ASSERT_NE(actor, nullptr) << pillar.name;
        EXPECT_TRUE(actor->visual && actor->visual->GetMeshInstance()) << pillar.name;
        EXPECT_GT(pillar.height, Sky::kSpawnHeight + 1.0f) << pillar.name << " rises past the fliers";
    }
    RunToArenaFrame(SampleArena::kShotDown);
    i = 0;
    for (DMPlayer* p : {ash, birch}) {
        SCOPED_TRACE(p->GetPlayerName());
        EXPECT_EQ(p->GetPlayerType(), Player::kFlying);
        EXPECT_GT((p->position - starts[i++]).Length(), 5.0f) << "it flies on";
        EXPECT_GT(p->position.y, 5.0f) << "it does not fall";
    }
    DamageInfo hit(200.0f, 0);
    hit.source = ash;
    birch->TakeDamage(hit, true);
    Frame();
    EXPECT_TRUE(birch->IsDeadFlagSet());
    EXPECT_EQ(ash->GetKills(), 1);
    EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 1);
    // Its fire 2.5 s later brings it back at a point, flying again.
    RunToArenaFrame(SampleArena::kFlyingRespawn);
    EXPECT_FALSE(birch->IsDeadFlagSet());
    EXPECT_NEAR(birch->position.y, Sky::kSpawnHeight + 1.0f, 0.01f);
    const Vec3 back = birch->position;
    RunToArenaFrame(SampleArena::kFlyingRespawn + 60);
    EXPECT_EQ(birch->GetPlayerType(), Player::kFlying);
    EXPECT_GT((birch->position - back).Length(), 2.0f) << "it flies on";
    EXPECT_GT(birch->position.y, 5.0f);
}

// With the sample's two players the knock-out decides the round: BIRCH's
// fire then makes no compy (it would outlive the winner's show into the
// next round); ASH's continue starts the next round with BIRCH back as
// itself, in its own view.
TEST_F(SampleWorldArenaModes, AfterTheRoundIsDecidedNoCompyIsMade)
{
    StartTheMode(SampleArena::kLastManStandingScript, "ClassicDeathmatch", MultiplayerMode::kLastManStanding);
    auto* mode = dynamic_cast<LastManStandingMode*>(MultiplayerMode::GetRunning());
    ASSERT_NE(mode, nullptr);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    auto* view = static_cast<PlayerViewCamera*>(birch->GetCamera());
    ASSERT_NE(view, nullptr);
    auto compies = [] {
        int32_t n = 0;
        for (DMPlayer* p = FindMPPlayerInLevel(Arena()); p; p = FindNextMPPlayerInLevel(p, Arena()))
            n += p->IsCompy() && !p->deletePending;
        return n;
    };
    RunToArenaFrame(SampleArena::kKnockOut);
    DamageInfo hit(200.0f, 0);
    hit.source = ash;
    birch->TakeDamage(hit, true);
    EXPECT_EQ(mode->roundState, LastManStandingMode::kRoundOver);
    EXPECT_EQ(mode->GetRoundWinner(), ash);
    RunToArenaFrame(SampleArena::kCompyFire + 5);
    EXPECT_EQ(compies(), 0);
    EXPECT_TRUE(birch->IsDeadFlagSet()) << "it waits for the next round";
    RunToArenaFrame(SampleArena::kRoundContinue + 2);
    EXPECT_EQ(mode->roundNumber, 2);
    EXPECT_EQ(compies(), 0);
    EXPECT_FALSE(birch->IsDeadFlagSet());
    EXPECT_FLOAT_EQ(birch->GetHealth(), 100.0f);
    EXPECT_EQ(view->GetPlayer(), birch);
    EXPECT_EQ(birch->GetCamera(), view);
}
