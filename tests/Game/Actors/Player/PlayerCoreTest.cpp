// The player core: construction and the list of players, the state table,
// level start, the frame's steps, the view queries and the small commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Input/PadState.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "tools/ActorTypeWriter.h"

using PlayerTest::ControlSetup;
using PlayerTest::PlayerWorld;

namespace {

class PlayerCore : public ::testing::Test {
protected:
    // setUp edits the properties before the level start reads them. A test can thus choose the
    // player type, or set a value that the start is expected to overwrite.
    Player* Start(const std::function<void(PlayerProperties&)>& setUp = {})
    {
        return player = world.AddPlayer({0, 0.01f, 0}, setUp);
    }

    PlayerWorld world;
    Player* player = nullptr;
};

// The list is shared by all players and new ones go in at its head, so the second made is the
// first found. Both are deleted here because the list outlives the test and the final check needs
// it empty.
TEST(PlayerCoreConstruction, ANewPlayerStandsIdleAndJoinsTheListOfPlayers)
{
    Player* first = new Player("first", "Player", nullptr);
    Player* second = new Player("second", "Player", nullptr, 0, 5);
    EXPECT_EQ(Player::GetFirstPlayer(), second);
    EXPECT_EQ(second->GetNextPlayer(), first);
    EXPECT_EQ(ToPlayer(second), second);
    // Both players are without a level, so asking for null matches them and gives the one at the
    // head.
    EXPECT_EQ(Player::FindFirstInLevel(nullptr), second);
    // The remote argument 0 gives remote 1; any other 0.
    EXPECT_EQ(first->m_remote, 1);
    EXPECT_EQ(second->m_remote, 0);
    EXPECT_EQ(first->position.y, 100.0f);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_EQ(first->GetWeaponState()->lookSensitivityHorizontal, 5);
    EXPECT_EQ(first->GetWeaponState()->lookSensitivityVertical, 5);
    EXPECT_EQ(first->GetFieldOfView(), 90.0f);
    EXPECT_EQ(first->m_speedFactor, 1.0f);
    EXPECT_EQ(first->m_healthLimit, 200.0f);
    EXPECT_EQ(first->m_swimTuning[2], 12.0f);
    EXPECT_EQ(first->m_frontDirection.z, 1.0f);
    EXPECT_EQ(first->GetInventory().GetOwner(), first);
    delete second;
    EXPECT_EQ(Player::GetFirstPlayer(), first);
    Player::RemoveFromPlayerList(second); // not in the list: nothing
    delete first;
    EXPECT_EQ(Player::GetFirstPlayer(), nullptr);
}

// The table's order is not the order of the ids: index 24 holds id 25, index 25 holds id 42 and
// index 26 holds id 26. Look a state up by id or name, and never use an id as an index.
TEST(PlayerCoreConstruction, The49StatesStandInTheirOrder)
{
    Player player("player", "Player", nullptr);
    const ModeTableRow* rows = player.GetModeTable();
    int count = 0;
    // A row with id 0 ends the table and is not counted.
    while (rows[count].id)
        ++count;
    EXPECT_EQ(count, Player::kStateCount);
    // The player has a single table; the chain has no second one to search.
    EXPECT_EQ(player.GetModeTableChain()->table, rows);
    EXPECT_EQ(player.GetModeTableChain()->next, nullptr);
    EXPECT_EQ(rows[25].id, 42); // Dead between UsingGuidedDevice and PteranadonSetup
    EXPECT_EQ(rows[24].id, 25);
    EXPECT_EQ(rows[26].id, 26);
    const struct {
        int32_t id;
        const char* name;
        uint32_t flags;
        int32_t priority;
    } spot[] = {{1, "Idle", 0x70000000, 100}, {3, "Run", 0x50800000, 100}, {15, "Climb", 0x59000000, 100},
        {19, "UnderwaterIdle", 0x6a000000, 100}, {42, "Dead", 0, 1000},
        {40, "PteranadonWorldCollsion", 0, 100}, {43, "RaptorRideIdle", 0x70000000, 100},
        {49, "Cinema", 0, 100}};
    for (const auto& s : spot) {
        const ModeTableRow* row = player.FindModeById(s.id);
        ASSERT_NE(row, nullptr) << s.id;
        EXPECT_STREQ(row->name, s.name);
        EXPECT_EQ(row->flags, s.flags) << s.name;
        EXPECT_EQ(row->priority, s.priority) << s.name;
        EXPECT_EQ(row->steps, nullptr);
        EXPECT_EQ(player.FindMode(s.name), row);
    }
    EXPECT_EQ(player.GetCinemaStateId(), 49);
    // A state without an animation of its own blends in 0.2666667 s.
    int32_t blend = 0, finish = 0, fourth = 0;
    float time = 0.0f;
    // This player has no type, so the answer can only be the built-in default for going from state
    // 1 to state 3.
    EXPECT_TRUE(player.GetModeAnimation(1, 3, &blend, &time, &finish, &fourth));
    EXPECT_EQ(blend, 1);
    EXPECT_EQ(time, 0.2666667f);
}

// A full-screen effect that notes being switched.
class NotedEffect : public FullscreenEffect {
public:
    explicit NotedEffect(const char* name) : FullscreenEffect(name) {}
    // Notes the state first and then hands it on, so that the effect still behaves as it would
    // without the note.
    void SetState(int32_t state) override
    {
        switches.push_back(state);
        FullscreenEffect::SetState(state);
    }
    std::vector<int32_t> switches;
};

// The slots are shared by all players and hold plain effects that may be deleted before the player
// is. A slot must therefore turn null with its effect, or the player's destructor would switch off
// a freed object.
TEST(PlayerCoreConstruction, TheEffectSlotsForgetEffectsThatHaveGone)
{
    CreateManagerRegistry();
    auto* blur = new NotedEffect("RadialBlurFullscreenEffect");
    auto* warp = new NotedEffect("WaterWarpFullscreenEffect");
    GetManagerRegistry()->AddEffect(blur);
    GetManagerRegistry()->AddEffect(warp);
    // Made after the registry has its effects, so the slots can find them. No prism effect was
    // added, and its slot stays null.
    auto* player = new Player("player", "Player", nullptr);
    EXPECT_EQ(Player::GetEffect(Player::kRadialBlurSlot), blur);
    EXPECT_EQ(Player::GetEffect(Player::kPrismEdgedBlurSlot), nullptr);
    // The game deletes its effects before its levels: the player's end
    // switches off only those still there.
    delete blur;
    EXPECT_EQ(Player::GetEffect(Player::kRadialBlurSlot), nullptr);
    delete player;
    // Exactly one switch, to state 0, came from the player's end. The slot is null afterwards even
    // though the effect is still alive.
    EXPECT_EQ(warp->switches, (std::vector<int32_t>{0}));
    EXPECT_EQ(Player::GetEffect(Player::kWaterWarpSlot), nullptr);
    delete warp;
    // Comes last, after both effects are gone, and leaves no registry behind for the tests that
    // follow.
    DestroyManagerRegistry();
}

// Of the types tried, 4 and 16 give mode 1 and 11 gives mode 2; the rest fall through to 0.
TEST(PlayerCoreConstruction, PickupTypesNameTheirAmmunitionMode)
{
    const std::pair<int32_t, int32_t> cases[] = {{4, 1}, {16, 1}, {11, 2}, {0, 0}, {1, 0}, {5, 0}, {12, 0}, {15, 0}};
    for (const auto& [type, mode] : cases)
        EXPECT_EQ(Player::AmmoModeOfPickupType(type), mode) << "pickup type " << type;
}

TEST_F(PlayerCore, TheGameMakesAPlayerForItsKey)
{
    // The key is matched as "PLAYER", in capitals. The actor is not added to the level here, so
    // the unique_ptr is what deletes it.
    std::unique_ptr<Actor> made(world.game->CreateActor(world.level, "hero", "PLAYER", nullptr));
    Player* hero = ToPlayer(made.get());
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->GetName(), "hero");
    EXPECT_EQ(hero->m_remote, 1);
}

TEST_F(PlayerCore, AStateWithoutABlendOfItsTypeBlendsInTheDefaultTime)
{
    // The blend flag decides: a type's own default keeps its time, and a
    // transition that gives no blend is blended all the same.
    const struct {
        bool typeDefault;
        std::vector<Tools::TypeStep> idleToRun;
        int32_t blend;
        float time;
    } cases[] = {
        {false, {{0, 0.4f, "", 0}}, 1, 0.2666667f},
        {false, {{7, 1.5f, "", 1}}, 7, 1.5f},
        {true, {}, 1, 0.25f},
    };
    int made = 0;
    for (const auto& c : cases) {
        Tools::ActorTypeDescription t;
        // The number gives each type a name of its own, so the cache cannot answer with the type
        // of an earlier case.
        t.name = "types\\blend" + std::to_string(++made) + ".atr";
        t.hasDefaultTransition = c.typeDefault;
        t.defaultBlend = 1;
        t.defaultTime = 0.25f;
        if (!c.idleToRun.empty())
            t.transitions = {Tools::TypeTransitionSet {"Idle", -1, {{"Run", c.idleToRun}}}};
        const std::string text = Tools::ActorTypeText({t});
        ActorType* type = world.game->GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
        ASSERT_NE(type, nullptr) << made;
        Player player("player", "Player", nullptr);
        player.type = type;
        // The blend and the time start at -1, which no case expects, so an output that was left
        // unwritten is noticed.
        int32_t blend = -1, finish = 0, fourth = 0;
        float time = -1.0f;
        EXPECT_TRUE(player.GetModeAnimation(Player::kIdle, Player::kRun, &blend, &time, &finish, &fourth));
        EXPECT_EQ(blend, c.blend) << made;
        EXPECT_EQ(time, c.time) << made;
        // The type was loaded through the game's cache, so the local player gives up the pointer
        // before its destructor runs.
        player.type = nullptr;
    }
}

// Follows one player through the whole level start: the history files supply controls, health and
// cheats, and the start fills in the camera, HUD, body and shared game state. Several inputs are
// chosen to be overruled, so that a value left alone would fail.
TEST_F(PlayerCore, LevelStartSetsThePlayerUp)
{
    world.SetHistory({{"ControlSetup.hst", ControlSetup(0, 0, 0, 0, 0, 5, 5)},
        {"SaveFile.hst", std::vector<int32_t>(86, 0)}, {"FrontEnd.hst", {0, 0, 0, 0, 0, 1}},
        {"Cheats.hst", {1, 1, 0, 1, 0, 1, 0}}});
    // Turned off beforehand, so that finding it on afterwards proves that making the player did
    // it.
    PlayerGame::SetPauseAllowed(false);
    // 30 is deliberately not the result: the start writes its own 11.8 over the property, and the
    // base jump velocity takes the same number.
    Start([](PlayerProperties& p) { p.jumpVelocity = 30.0f; });
    EXPECT_TRUE(PlayerGame::PauseAllowed());  // made so by its making
    EXPECT_TRUE(player->category & Actor::kCategoryPlayer);
    EXPECT_EQ(world.level->GetPlayer(0), player);
    EXPECT_FALSE(player->IsVisible());
    EXPECT_EQ(player->GetEyeHeight(), 1.6f);
    EXPECT_EQ(player->m_targetEyeHeight, 1.6f);
    EXPECT_EQ(player->m_rightWingTip, -1);
    // The camera is the level's first; the HUD shows 10.
    ASSERT_NE(player->GetCamera(), nullptr);
    EXPECT_EQ(world.level->GetCamera(0), player->GetCamera());
    ASSERT_NE(player->GetHud(), nullptr);
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 10u);
    EXPECT_EQ(player->GetHud()->GetPlayer(), player);
    // Body, jump, controls, health, the pause mark and the cheats.
    ASSERT_NE(player->physics, nullptr);
    EXPECT_EQ(player->physics->mass, 90.0f);
    EXPECT_EQ(player->physics->gravity, 3.3f);
    EXPECT_EQ(player->physics->friction, 0.0f);
    EXPECT_EQ(player->GetProperties().jumpVelocity, 11.8f);
    EXPECT_EQ(player->GetBaseJumpVelocity(), 11.8f);
    EXPECT_EQ(player->GetActionMap().Count(), 34);
    EXPECT_EQ(player->GetHealth(), 1.0f); // saved health 0: at least 1
    // The start uses up this mark: the file went in with a 1 here and has a 0 after.
    EXPECT_EQ(world.HistoryValue("FrontEnd.hst", 5), 0);
    EXPECT_EQ(player->GetWeaponState()->singleAmmo, 1);
    EXPECT_EQ(player->GetWeaponState()->infiniteAmmo, 1);
    EXPECT_EQ(Player::s_aiCheat, 1);
    EXPECT_EQ(Player::s_bigHeadCheat, 1);
    EXPECT_EQ(Player::s_invulnerabilityCheat, 0);
    EXPECT_EQ(player->GetWeaponState()->owner, player);
    EXPECT_EQ(PlayerGame::CurrentPlayer(), player);
    EXPECT_FALSE(PlayerGame::FlightGame());
    // The cheats are static and would stay on for the players of later tests.
    Player::s_aiCheat = Player::s_bigHeadCheat = 0;
}

// Compares three players in one world: a rider whose raptor has no type file, a rider whose file
// exists, and a flyer. The riders weigh 90 like a player on foot, the flyer 1000. The save file is
// filled with 75, and that is the health the first one starts with.
TEST_F(PlayerCore, TheTypeDecidesMassRiderAndFlight)
{
    world.SetHistory({{"SaveFile.hst", std::vector<int32_t>(86, 75)}});
    Start([](PlayerProperties& p) { p.playerType = Player::kRaptorRider; });
    EXPECT_TRUE(player->GetMovementFlags() & Player::kRiding);
    EXPECT_EQ(player->m_targetEyeHeight, 2.5f);
    EXPECT_EQ(player->GetRidingRaptor(), nullptr); // no raptor file: none
    // With the raptor's file the rider gets its raptor at (0, 15, -5).
    Tools::ActorTypeDescription raptorType;
    raptorType.name = "\\Data\\Actors\\Players\\Raptor\\Raptor.atr";
    raptorType.code = "RidingRaptorAI";
    // Written only after the first rider was started, so that rider shows the missing file and the
    // next one finds it. The type's code is what makes the loaded actor a RidingRaptorAI.
    world.dir.Write("Data/Actors/Players/Raptor/Raptor.atr", Tools::ActorTypeText({raptorType}));
    auto* rider = world.AddPlayer({5, 0.01f, 5}, [](PlayerProperties& p) { p.playerType = Player::kRaptorRider; });
    RidingRaptorAI* raptor = rider->GetRidingRaptor();
    ASSERT_NE(raptor, nullptr);
    EXPECT_EQ(raptor->GetRider(), rider);
    // The raptor's place is fixed at the start and does not depend on the rider, who stands at (5,
    // 0.01, 5).
    EXPECT_EQ(raptor->position.x, 0.0f);
    EXPECT_EQ(raptor->position.y, 15.0f);
    EXPECT_EQ(raptor->position.z, -5.0f);
    EXPECT_EQ(player->physics->mass, 90.0f);
    EXPECT_EQ(player->GetHealth(), 75.0f);
    auto* flyer = world.AddPlayer({5, 10, 0}, [](PlayerProperties& p) { p.playerType = Player::kFlying; });
    EXPECT_EQ(flyer->physics->mass, 1000.0f);
    // The flight's set-up (26) goes on to its idle at once.
    EXPECT_EQ(flyer->GetCurrentStateIdOrZero(), Player::kPteranadonIdle);
    EXPECT_TRUE(PlayerGame::FlightGame());
    EXPECT_EQ(flyer->m_flightStallCheck, 1);
    EXPECT_EQ(flyer->collisionShapes, nullptr); // a flyer has no body spheres
    // 0xb is the 10 of a player on foot with the lowest bit added.
    EXPECT_EQ(flyer->GetHud()->GetDisplayFlags(), 0xbu); // flight, with health and ammunition
    // No ground probe for a flyer.
    flyer->SetPosition(Vec3 {5, 0.01f, 0});
    world.Step();
    EXPECT_FALSE(flyer->GetMovementFlags() & Player::kOnGround);
}

// Only a sum of 360 or more is reduced: 725 becomes 5 and 350 + 10 becomes 0, while -30 and even
// -370 stay as they are. Readers of these angles must expect negative values.
TEST_F(PlayerCore, AddViewAnglesReducesOnlyWhatReaches360)
{
    Start();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float start, add, result;
    } cases[] = {{0, 725, 5}, {0, -30, -30}, {350, 10, 0}, {-400, 30, -370},
        {0, 1e30f, std::fmod(1e30f, 360.0f)}, {0, inf, 0}, {0, std::nanf(""), 0}};
    for (const auto& c : cases) {
        player->m_viewPitch = c.start;
        player->AddViewAngles(c.add, 0, 0);
        EXPECT_EQ(player->m_viewPitch, c.result) << c.start << " + " << c.add;
    }
    player->AddViewAngles(0, 370, 720);
    EXPECT_EQ(player->m_viewYawOffset, 10.0f);
    EXPECT_EQ(player->m_viewRoll, 0.0f);
}

// Quiet frames add their length and a frame with input sets the time back to 0. The 62 steps of
// 0.5 s make 31 s, and the tolerance of 0.6 leaves room for one step more or less.
TEST_F(PlayerCore, TheIdleTimeCountsSecondsSinceTheLastInput)
{
    world.SetHistory({{"ControlSetup.hst", ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
    Start();
    world.Pad(0);
    for (int i = 0; i < 62; ++i)
        world.Step(0.5f);
    // Past the 30 s after which a held weapon turns to its idle play.
    EXPECT_NEAR(player->GetIdleTime(), 31.0f, 0.6f);
    world.Pad(kPadJump);
    world.Step(0.5f);
    EXPECT_EQ(player->GetIdleTime(), 0.0f);
    world.Pad(0); // the release is input too
    world.Step(0.5f);
    EXPECT_EQ(player->GetIdleTime(), 0.0f);
    // The first frame without a change after the release counts in full.
    world.Step(0.5f);
    EXPECT_EQ(player->GetIdleTime(), 0.5f);
    // The stick is left off its rest for two frames. The second has no change in it, so the 0
    // there shows that holding the stick is input as well.
    world.Pad(0, 0.5f); // a stick off its rest
    world.Step(0.5f);
    world.Step(0.5f);
    EXPECT_EQ(player->GetIdleTime(), 0.0f);
}

// The player's reference turns null when the flash actor is gone, and that is how the loop sees
// the end. The limit of 120 frames, 6 s, keeps a flash that never fades from hanging the test.
TEST_F(PlayerCore, AHeldFlashFadesOutOnce)
{
    Start();
    Actor* flash
        = world.level->CreateScreenFlash(1, 0, 0, 1, 100.0f, 0.0f, 0.5f, 0.0f, Vec3 {0, 0, 0}, nullptr);
    ASSERT_NE(flash, nullptr);
    player->m_screenFlash.Set(flash);
    int frames = 0;
    while (player->m_screenFlash.Get() && frames < 120) {
        world.Step(0.05f);
        ++frames;
    }
    // Faded out within its half second and gone, not held for ever.
    EXPECT_EQ(player->m_screenFlash.Get(), nullptr);
    // Half a second is 10 frames of 0.05 s; 25 leaves room for the steps before and after the
    // fade.
    EXPECT_LE(frames, 25);
}

// Lets the camera settle for 30 frames and then compares it with the player. With an eye height of
// 1.6 the camera stands 1.4 above the player's position.
TEST_F(PlayerCore, TheCameraFollowsTheEyeAndWithoutOneTheMainViewServes)
{
    Start();
    player->SetPosition(Vec3 {2, 0.01f, 3});
    player->m_viewPitch = 10.0f;
    for (int i = 0; i < 30; ++i)
        world.Step();
    // The view camera's on-foot attractor holds it 0.2 below the eye height.
    Camera* camera = player->GetCamera();
    EXPECT_NEAR(camera->position.x, player->position.x, 1e-4f);
    EXPECT_NEAR(camera->position.y, player->position.y + player->GetEyeHeight() - 0.2f, 1e-4f);
    EXPECT_EQ(player->GetView(), &camera->view);
    // The view pitch is in degrees and the camera's angles are in radians, so 10 becomes about
    // 0.1745.
    EXPECT_NEAR(camera->GetEulerAngles().x, 10.0f * Player::kDegreesToRadians, 1e-4f);
    // After Destroy: no camera; the queries still answer.
    player->Destroy();
    EXPECT_EQ(player->GetCamera(), nullptr);
    EXPECT_EQ(player->GetHud(), nullptr);
    EXPECT_NE(player->GetView(), nullptr);
}

// The listener is an actor of its own which the player's step moves to the eye and turns with the
// view. It takes the same 0.2 off the eye height as the camera does.
TEST_F(PlayerCore, TheListenerTakesTheEyeAndTheView)
{
    auto* listener = new Microphone("mic", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, listener, nullptr);
    world.level->AddListener(listener);
    Start();
    player->SetPosition(Vec3 {1, 0.01f, 1});
    player->m_viewPitch = 20.0f;
    world.Step();
    EXPECT_NEAR(listener->position.y, player->position.y + player->GetEyeHeight() - 0.2f, 1e-4f);
    EXPECT_NEAR(listener->GetEulerAngles().x, 20.0f * Player::kDegreesToRadians, 1e-5f);
}

TEST_F(PlayerCore, WithoutACameraTheMarkerAndTheListenerStay)
{
    auto* listener = new Microphone("mic", nullptr, nullptr);
    Level::AddAndInitialiseActor(world.level, listener, nullptr);
    world.level->AddListener(listener);
    listener->SetPosition(Vec3{9, 9, 9});
    // Added, not started: no camera yet.
    player = new Player("player", "Player", nullptr);
    // AddActor alone leaves out the level start, and with it the making of the camera. The frame
    // that follows must cope with the null and leave the listener at (9, 9, 9) instead of moving
    // it to the player.
    world.level->AddActor(player, nullptr);
    player->SetPosition(Vec3{0, 0.2f, 0});
    EXPECT_EQ(player->GetCamera(), nullptr);
    world.Step();
    EXPECT_EQ(listener->position.x, 9.0f);
    EXPECT_NE(player->GetView(), nullptr);
}

// The player finds out about a cinema by reading the shared flags in its step, so each change
// needs a frame before it shows. While the cinema runs, the HUD is hidden with flags 0 and gravity
// is 0.
TEST_F(PlayerCore, CinemasHideTheHudAndItComesBackAfter)
{
    Start();
    PlayerGame::SetCinemaRunning(true);
    world.Step();
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kCinema);
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 0u);
    EXPECT_EQ(player->GetHud()->IsHidden(), 1);
    EXPECT_EQ(player->physics->gravity, 0.0f);
    PlayerGame::SetCinemaRunning(false);
    // Running and ended are separate flags: the end is what brings the HUD back, and the step that
    // handles it clears the flag so that it happens once.
    PlayerGame::SetCinemaEnded(true);
    world.Step();
    EXPECT_EQ(player->GetHud()->IsHidden(), 0);
    // 14 and not the 10 of the level start; the bit of value 4 is new.
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 14u);
    EXPECT_FALSE(PlayerGame::CinemaEnded());
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_EQ(player->physics->gravity, 3.3f);
}

// Shove and OnImpulse change the state at once, without a frame in between. Standing still takes
// two things together: no request along x or z, and a state without the moving flag.
TEST_F(PlayerCore, ShovesImpulsesAndTheStandingStillTest)
{
    Start();
    player->Shove();
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kShoved);
    player->OnImpulse(1, 0.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kJump);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kLaunched);
    player->SetMode0(Player::kIdle); // no moving flag
    EXPECT_TRUE(player->IsStandingStill());
    // One request per axis, one of them negative, so the test cannot be satisfied by looking at x
    // alone or for values above 0.
    for (const Vec3& request : {Vec3 {1, 0, 0}, Vec3 {0, 0, -0.5f}}) {
        player->m_velocityRequest = request;
        EXPECT_FALSE(player->IsStandingStill()) << request.x << " " << request.z;
    }
    // Cleared so that the next answer depends on the state's flag alone.
    player->m_velocityRequest = Vec3 {0, 0, 0};
    player->SetMode0(Player::kFall); // a state with the moving flag
    EXPECT_FALSE(player->IsStandingStill());
    EXPECT_EQ(player->GetAimAtHeight(), player->GetEyeHeight() * 0.6f);
}

// Decides by the particle's owner. False, meaning no collision, comes back for the player itself
// and for a club that belongs to it; the player's bow, a club with no owner and a particle with no
// owner all collide.
TEST_F(PlayerCore, ItsOwnParticlesAndItsClubsPassThroughIt)
{
    Start();
    WarClubObject club("club", nullptr, nullptr);
    club.m_type = 1;
    club.SetOwner(player);
    TechBow bow("bow", nullptr, nullptr);
    bow.m_type = 2;
    bow.SetOwner(player);
    WarClubObject othersClub("club", nullptr, nullptr);
    othersClub.m_type = 1;
    const struct {
        Actor* owner;
        bool collides;
    } cases[] = {{player, false}, {&club, false}, {&bow, true}, {&othersClub, true}, {nullptr, true}};
    for (const auto& c : cases) {
        ParticleEmitter particle;
        particle.m_attachment.m_owner = c.owner;
        ContactRecord contact;
        EXPECT_EQ(player->OnParticleCollision(&particle, &contact), c.collides) << (c.owner ? c.owner->GetName() : "-");
    }
}

// Tries the three switches in several combinations. The body's angles are in radians, the view's
// and the kick's in degrees. With all three on, yaw is 0.5 + (20 + 2) degrees, about 0.884, and
// pitch is 10 + 1 degrees without the body's 0.3. The kick's pitch counts only when pitch is asked
// for, as the row with the kick alone shows.
TEST_F(PlayerCore, TheViewAnglesTakeThePartsTheyAreAskedFor)
{
    // Pitch is the view's alone (never the body's); yaw and roll start from
    // the body's and add the view's and the kick's when asked.
    Start();
    player->SetRotationEuler(Vec3 {0.3f, 0.5f, 0.1f});
    player->m_viewPitch = 10.0f;
    player->m_viewYawOffset = 20.0f;
    player->m_viewRoll = 30.0f;
    player->m_viewKick = Vec3 {1.0f, 2.0f, 3.0f};
    const float k = 0.017453292f;
    const struct {
        bool pitch, view, kick;
        float x, y, z;
    } cases[] = {
        {false, false, false, 0.0f, 0.5f, 0.1f},
        {true, false, false, 10 * k, 0.5f, 0.1f},
        {false, true, false, 0.0f, 0.5f + 20 * k, 0.1f + 30 * k},
        {false, false, true, 0.0f, 0.5f + 2 * k, 0.1f + 3 * k},
        {true, false, true, 11 * k, 0.5f + 2 * k, 0.1f + 3 * k},
        {true, true, true, 11 * k, 0.5f + 22 * k, 0.1f + 33 * k},
    };
    for (const auto& c : cases) {
        const Vec3 angles = player->ComputeViewAngles(c.pitch, c.view, c.kick);
        EXPECT_NEAR(angles.x, c.x, 1e-6f) << c.pitch << c.view << c.kick;
        EXPECT_NEAR(angles.y, c.y, 1e-6f) << c.pitch << c.view << c.kick;
        EXPECT_NEAR(angles.z, c.z, 1e-6f) << c.pitch << c.view << c.kick;
        // Copied into caller storage, by pointer or by reference.
        Vec3 byPointer {9.0f, 9.0f, 9.0f};
        Vec3 byReference {9.0f, 9.0f, 9.0f};
        player->ComputeViewAngles(&byPointer, c.pitch, c.view, c.kick);
        player->ComputeViewAngles(byReference, c.pitch, c.view, c.kick);
        for (const Vec3& copied : {byPointer, byReference}) {
            EXPECT_EQ(copied.x, angles.x);
            EXPECT_EQ(copied.y, angles.y);
            EXPECT_EQ(copied.z, angles.z);
        }
    }
    // The rotation turns about X, then Y, then Z: a yaw of a quarter turn
    // takes the facing axis (0, 0, -1) onto the X axis.
    player->SetRotationEuler(Vec3 {0.0f, 0.0f, 0.0f});
    player->m_viewYawOffset = 90.0f;
    player->m_viewRoll = 0.0f;
    Vec3 ahead {0.0f, 0.0f, -1.0f};
    // Only the view part is asked for and the body's angles are 0, so the turn is the 90 degrees
    // of the yaw offset; the kick set earlier has no part in it. The sign of x is left open by
    // fabs.
    player->GetViewRotation(ahead, false, true, false);
    // (The engine's sine is a table's, good to a few ten-thousandths.)
    EXPECT_NEAR(std::fabs(ahead.x), 1.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 0.0f, 1e-3f);
    EXPECT_EQ(player->GetAimAngles().y, 90.0f);
}

// Sets the fields directly and reads them through both forms of each query, by pointer and by
// reference. No frame runs in between, since a step could work the values out anew. The numbers
// all differ, so a query that returned the wrong field would show.
TEST_F(PlayerCore, TheQueriesCopyIntoCallerStorage)
{
    Start();
    player->m_eyeHeight = 1.25f;
    player->m_viewPitch = 4.0f;
    player->m_viewYawOffset = 5.0f;
    player->m_viewRoll = 6.0f;
    player->m_weaponOffset = Vec3 {0.1f, 0.2f, 0.3f};
    player->m_cameraFlags = 0x41u;
    // The top bit is set to show that the flags come back as a whole unsigned 32-bit value.
    player->m_movementFlags = 0x80000002u;
    float eye = 0.0f;
    float eyeByReference = 0.0f;
    Vec3 aim {}, aimByReference {}, offset {}, offsetByReference {};
    uint32_t camera = 0, cameraByReference = 0, movement = 0, movementByReference = 0;
    player->GetEyeHeight(&eye);
    player->GetEyeHeight(eyeByReference);
    player->GetAimAngles(&aim);
    player->GetAimAngles(aimByReference);
    player->GetWeaponOffset(&offset);
    player->GetWeaponOffset(offsetByReference);
    player->GetCameraFlags(&camera);
    player->GetCameraFlags(cameraByReference);
    player->GetMovementFlags(&movement);
    player->GetMovementFlags(movementByReference);
    EXPECT_EQ(eye, 1.25f);
    EXPECT_EQ(eyeByReference, 1.25f);
    for (const Vec3& a : {aim, aimByReference}) {
        EXPECT_EQ(a.x, 4.0f);
        EXPECT_EQ(a.y, 5.0f);
        EXPECT_EQ(a.z, 6.0f);
    }
    for (const Vec3& o : {offset, offsetByReference}) {
        EXPECT_EQ(o.x, 0.1f);
        EXPECT_EQ(o.y, 0.2f);
        EXPECT_EQ(o.z, 0.3f);
    }
    EXPECT_EQ(camera, 0x41u);
    EXPECT_EQ(cameraByReference, 0x41u);
    EXPECT_EQ(movement, 0x80000002u);
    EXPECT_EQ(movementByReference, 0x80000002u);
}

TEST_F(PlayerCore, SmallOverridesModelWeaponsAndWaterVolumes)
{
    Start();
    // A new model puts the player in Idle without the priority test.
    player->SetMode0(Player::kDead);
    player->SetModel(nullptr);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);

    WarClubObject club("club", nullptr, nullptr);
    TechBow bow("bow", nullptr, nullptr);
    Actor plain("plain", nullptr, nullptr);
    // The two weapons are of different classes, so the test goes by the kind of actor and not by
    // one class. Null is allowed and is no weapon.
    const struct {
        Actor* actor;
        bool weapon;
    } actors[] = {{nullptr, false}, {player, false}, {&plain, false}, {&club, true}, {&bow, true}};
    for (const auto& c : actors)
        EXPECT_EQ(player->IsWeaponActor(c.actor), c.weapon) << (c.actor ? c.actor->GetName() : "-");

    // Only a volume with a fluid takes the in-water-volume mark away.
    Actor water("water", nullptr, nullptr);
    water.GetFluidState()->density = 1.0f;
    Actor dry("dry", nullptr, nullptr);
    dry.GetFluidState()->density = 0.0f;
    // The first two exits must leave the mark alone: one actor has its fluid state untouched and
    // the other has density 0. Only the one with density 1 counts as water.
    player->m_inWaterVolume = 1;
    player->OnExitVolume(&plain);
    player->OnExitVolume(&dry);
    EXPECT_EQ(player->m_inWaterVolume, 1);
    player->OnExitVolume(&water);
    EXPECT_EQ(player->m_inWaterVolume, 0);

    // The field of view is kept as asked, the camera's default included.
    player->SetFieldOfView(40.0f);
    EXPECT_EQ(player->GetFieldOfView(), 40.0f);
    player->SetFieldOfView(-1.0f);
    EXPECT_EQ(player->GetFieldOfView(), -1.0f);
}

// One call has to keep several places in step: the player's index, the action map and the
// controller take the pad's number 2, and the owner id is one higher, 3.
TEST_F(PlayerCore, APadAssignedNamesTheMapTheOwnerAndTheController)
{
    Start();
    const int32_t pad = 2;
    player->AssignPad(&pad);
    EXPECT_EQ(player->GetPadIndex(), 2);
    EXPECT_EQ(player->GetActionMap().PadIndex(), 2);
    EXPECT_EQ(player->m_ownerId, 3);
    ASSERT_NE(player->controller, nullptr);
    EXPECT_EQ(player->controller->port, 2);
    EXPECT_TRUE(player->IsControllerActive());
}

// Runs ten frames as a dead player and counts the stop lines. The step of 0.125 is exact in
// binary, so four of them make exactly 0.5 and the count cannot shift by a frame through rounding.
TEST_F(PlayerCore, ADeadPlayerStopsItsRumbleAfterHalfASecond)
{
    Start();
    // Both captures begin after the start, so lines written while the player was set up are not
    // counted.
    WorldTest::LogLines log;
    WorldTest::DebugLines debugger;
    player->SetMode0(Player::kDead);
    for (int frame = 0; frame < 10; ++frame)
        world.Step(0.125f);
    // In Dead for 0.5 s at the start of frames 5 to 10: debugger lines,
    // which would bury the log's errors.
    EXPECT_EQ(debugger.Count("0 rumble stop\n"), 6);
    EXPECT_EQ(log.Count("rumble stop"), 0);
}

} // namespace
