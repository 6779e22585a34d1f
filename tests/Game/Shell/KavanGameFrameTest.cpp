// The game's frame: the rules swap, which actors are updated, what a level's
// activation and a lost pad do, and the player carried between levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Game/Shell/Rules/DefaultRules.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "KavanGameFixture.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/EngineActors/Deity.h"
#include "Game/Shell/Screen/Widget.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "tools/ActorTypeWriter.h"

namespace {

// The rules' log is the fixture's: the game deletes the rules it still holds
// at tear-down, after the test body's locals are gone.
class KavanGameFrame : public KavanGameData {
protected:
    std::string rulesLog;
};

// Rules that say what happened to them.
struct ProbeRules : GameRules {
    // Keeps the caller's string by pointer and writes to it even from the destructor, so the
    // string must outlive the rules.
    explicit ProbeRules(std::string* log, int32_t multiplayer = 0) : log(log), multiplayer(multiplayer) {}
    ~ProbeRules() override { *log += "deleted;"; }
    // Logs the step in whole milliseconds, so 0.016f reads as "update 16;" and the tests can
    // compare exact text.
    void Update(float dt) override { *log += "update " + std::to_string(int(dt * 1000)) + ";"; }
    const char* GetName() const override { return "Probe"; }
    int32_t IsMultiplayer() const override { return multiplayer; }
    std::string* log;
    int32_t multiplayer;
};

TEST_F(KavanGameFrame, TheRulesAreUpdatedUnlessPausedAndAFinishedOneIsReplacedAtOnce)
{
    // Made without Game::Init, so this test needs no data folder; TearDown deletes the game
    // through g_game.
    KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
    ASSERT_NE(game.GetRules(), nullptr);
    EXPECT_STREQ(game.GetRules()->GetName(), "Default");
    EXPECT_EQ(game.GetRules()->IsMultiplayer(), 0);
    // InstallRules hands the object to the game, which deletes it once it has ended. After the
    // update that follows End, this pointer dangles and must not be used.
    auto* rules = new ProbeRules(&rulesLog);
    game.InstallRules(rules);
    game.Update(0.016f);
    EXPECT_EQ(rulesLog, "update 16;");
    rules->Pause();
    game.Update(0.016f);
    EXPECT_EQ(rulesLog, "update 16;") << "paused rules are not updated";
    // Resumed before End, so that the next update meets rules that are finished but not paused.
    // The log then gains "deleted;" with no "update 16;" before it.
    rules->Resume();
    rules->End();
    game.Update(0.016f);
    EXPECT_EQ(rulesLog, "update 16;deleted;") << "a finished one goes before anything updates it";
    ASSERT_NE(game.GetRules(), nullptr);
    EXPECT_STREQ(game.GetRules()->GetName(), "Default");
    EXPECT_FALSE(game.GetRules()->IsFinished());
}

// A level with camera 0 at the origin looking along +z.
class CullingScene {
public:
    CullingScene() : camera(new Camera("view", "Camera", nullptr))
    {
        level.AddCamera(camera.get());
    }
    // Runs before the members are destroyed. A test's fog is a local declared after the scene, so
    // it is already gone here and the level must drop its pointer. The camera is taken out while
    // it still exists, because the level, declared first, is destroyed last.
    ~CullingScene()
    {
        level.fog = nullptr;
        level.RemoveCamera(camera.get());
    }
    // Takes ownership of the actor, which is not added to the level: ShouldUpdateActor is given
    // both separately. The reference stays good as more actors are placed, since the vector moves
    // the owning pointers and not the actors.
    Actor& Place(Actor* actor, float x, float z, uint32_t category, uint32_t flags = 0)
    {
        actors.emplace_back(actor);
        actor->position = Vec3{x, 0.0f, z};
        actor->category = category;
        actor->a_fl = flags;
        return *actor;
    }
    Actor& Plain(float x, float z, uint32_t category, uint32_t flags = 0)
    {
        return Place(new Actor("thing", "Actor", nullptr), x, z, category, flags);
    }

    Level level{"culling"};
    std::unique_ptr<Camera> camera;
    std::vector<std::unique_ptr<Actor>> actors;
};

TEST_F(KavanGameFrame, SinglePlayerUpdatesActorsNearCameraZeroAndWatchedOnesInFrontOfIt)
{
    KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
    CullingScene scene;
    struct Case {
        const char* what;
        float x, z;
        uint32_t category;
        uint32_t flags;
        int32_t updated;
    };
    // The first two rows bracket a range of 60 units, and the third shows that it counts sideways
    // too. Category 0x10 with no flags is the plain case that distance culls. Far actors of
    // categories 0, 0x2, 0x8, 0x80 and 0x1000 are updated regardless, while category 0x20 and flag
    // 0x4 depend on the side of the camera. The 0x2 of the damaged row is a flag in a_fl, not the
    // category 0x2.
    const Case cases[] = {
        {"59 units away", 0, 59, 0x10, 0, 1},
        {"61 units away", 0, 61, 0x10, 0, 0},
        {"61 units to the side", 61, 0, 0x10, 0, 0},
        {"category 0 far away", 0, 500, 0, 0, 1},
        {"a player far away", 0, 500, 0x8, 0, 1},
        {"a volume far away", 0, 500, 0x80, 0, 1},
        {"world geometry far away", 0, 500, 0x2, 0, 1},
        {"damaged far away", 0, 500, 0x10, 0x2, 1},
        {"category 0x1000 far away", 0, 500, 0x1000, 0, 1},
        {"an AI far in front", 0, 500, 0x20, 0, 1},
        {"an AI far behind", 0, -500, 0x20, 0, 0},
        {"a corpse far in front", 0, 500, 0x10, 0x4, 1},
        {"a corpse far behind", 0, -500, 0x10, 0x4, 0},
    };
    for (const Case& c : cases) {
        Actor& actor = scene.Plain(c.x, c.z, c.category, c.flags);
        EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &actor), c.updated) << c.what;
    }
    // Category 0x10 at 500 units would be culled for a plain actor, so the 1 comes from the type.
    Actor& widget = scene.Place(new Widget("w", "Widget", nullptr), 0, 500, 0x10);
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &widget), 1) << "widgets";
    Actor& deity = scene.Place(new Deity("d", "Deity", nullptr), 0, 500, 0x10);
    scene.level.SetDeity(&deity);
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &deity), 1) << "the level's deity";
    // The scene destroys its actors before its level, so the level must let go of the deity first.
    scene.level.SetDeity(nullptr);
}

TEST_F(KavanGameFrame, CullingTurnsAsCameraZeroTurns)
{
    CullingScene scene;
    Actor& ahead = scene.Plain(0, 100, 0x20);
    EXPECT_TRUE(KavanGame::IsInFrontOfCamera(scene.camera.get(), &ahead));
    scene.camera->view.Rotate(0, 1, 3.14159265f);  // half a turn about y
    EXPECT_FALSE(KavanGame::IsInFrontOfCamera(scene.camera.get(), &ahead));
    // After the half turn the camera looks along -z. From z = 200 the actor at z = 100 is
    // therefore ahead again, though it was behind when the camera stood at the origin.
    scene.camera->position = Vec3{0.0f, 0.0f, 200.0f};
    EXPECT_TRUE(KavanGame::IsInFrontOfCamera(scene.camera.get(), &ahead)) << "the plane moves with the camera";
}

TEST_F(KavanGameFrame, AViewStraightDownOrUpFacesAlongZ)
{
    // Tilted a hair toward +x: the Euler angles lose the yaw there, so the
    // plane is the one of yaw 0, whatever the small tilt.
    CullingScene scene;
    Actor& along = scene.Plain(0, 100, 0x20);
    Actor& back = scene.Plain(0, -100, 0x20);
    // Lies exactly on the plane through the camera for yaw 0, and a point on the plane counts as
    // in front. Had the tilt toward +x set the direction, this actor at x = -100 would be behind.
    Actor& side = scene.Plain(-100, 0, 0x20);
    for (float down : {-1.0f, 1.0f}) {
        scene.camera->view.LookAt(Vec3{0.0f, 0.0f, 0.0f}, Vec3{1e-5f, down, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}, 0);
        EXPECT_TRUE(KavanGame::IsInFrontOfCamera(scene.camera.get(), &along)) << down;
        EXPECT_FALSE(KavanGame::IsInFrontOfCamera(scene.camera.get(), &back)) << down;
        EXPECT_TRUE(KavanGame::IsInFrontOfCamera(scene.camera.get(), &side)) << down;
    }
}

TEST_F(KavanGameFrame, ADenseFogEndingNearerShortensTheRange)
{
    KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
    CullingScene scene;
    FogSettings fog;
    scene.level.fog = &fog;
    // 40 units is inside the normal range of 60 but past the fog's end at 30, so the result shows
    // which of the two limits applied.
    Actor& actor = scene.Plain(0, 40, 0x10);
    // Flag 1, density 1 and an end nearer than 60 hold together for the first check. The later
    // checks take away one condition at a time, which is why the density goes back to 1 before the
    // flag is cleared.
    fog.SetFlags(1);
    fog.SetDensityNow(1.0f);
    fog.SetRangeNow(0.0f, 30.0f);
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &actor), 0);
    fog.SetDensityNow(0.5f);
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &actor), 1) << "a thin fog leaves the range";
    fog.SetDensityNow(1.0f);
    fog.SetFlags(0);
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &actor), 1) << "fog off";
}

TEST_F(KavanGameFrame, MultiplayerOrNoCameraZeroUpdatesEverything)
{
    KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
    Level bare("bare");
    Actor far("far", "Actor", nullptr);
    far.category = 0x10;
    far.position = Vec3{0.0f, 0.0f, 1000.0f};
    EXPECT_EQ(game.ShouldUpdateActor(&bare, &far), 1) << "no camera 0";
    EXPECT_EQ(game.ShouldUpdateActor(nullptr, &far), 1) << "no level";
    CullingScene scene;
    // The control for the next check: with a camera 0 and the default rules this actor is culled,
    // so the change to 1 comes from the multiplayer rules alone.
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &far), 0);
    game.InstallRules(new ProbeRules(&rulesLog, 1));
    EXPECT_EQ(game.ShouldUpdateActor(&scene.level, &far), 1) << "a multiplayer match";
}

TEST_F(KavanGameFrame, TheFirstActivationPreloadsTheWeaponFilesThatExistOncePerRun)
{
    WriteData();
    Tools::ActorTypeDescription pistol;
    // The one weapon file that exists, hence 14 of 15 missing below. The "y:\\Data" path is
    // resolved into the test's folder, and the cache lookup has to resolve the name in the same
    // way.
    pistol.name = "y:\\Data\\Actors\\Weapons\\SNIPERPISTOL\\SNIPERPISTOL.atr";
    pistol.code = "Actor";
    dir.Write("Data/Actors/Weapons/SNIPERPISTOL/SNIPERPISTOL.atr", Tools::ActorTypeText({pistol}));
    KavanGame& game = Start();
    // The records are shared by the whole process. Clearing them here proves that the activation
    // loads them, and clearing them at the end keeps them from later tests.
    WeaponTypeRecord::ResetAll();
    WorldTest::LogLines log;
    Level level("one");
    game.OnLevelActivated(&level, 1);
    EXPECT_EQ(game.weaponsPreloaded, 1);
    EXPECT_TRUE(WeaponTypeRecord::AreRecordsLoaded());
    EXPECT_EQ(log.Count("Weapon types: 14 of 15 weapon files are missing"), 1);
    EXPECT_NE(game.GetTypeCache()->Find(game.ResolvePathStatic(pistol.name.c_str())), nullptr)
        << "the existing file's type stays cached";
    EXPECT_FALSE(level.HasActors()) << "the weapons made are deleted at once";
    // Passes 1 for a first activation again, so it is the game's own weaponsPreloaded that
    // prevents a second preload.
    game.OnLevelActivated(&level, 1);
    EXPECT_EQ(log.Count("Weapon types:"), 1) << "once per run";
    WeaponTypeRecord::ResetAll();
}

TEST_F(KavanGameFrame, EveryActivationReadsTheGalleryCheat)
{
    WriteData();
    KavanGame& game = Start();
    // Set after Start, so the 1 found below was read at the activation and not during Init.
    History(game, "Cheats.hst").SetValue(7, 1);
    Level level("one");
    game.OnLevelActivated(&level, 0);
    EXPECT_EQ(game.galleryCheat, 1);
    EXPECT_EQ(game.weaponsPreloaded, 0) << "not the first activation";
}

TEST_F(KavanGameFrame, ALostPadInAPadScreenGoesToTheReconnectScreenAndBack)
{
    WriteData();
    KavanGame& game = Start();
    Level* top = game.PushLevel(game.CreateLevel("$/levels/menu.atr"), 0, 0);
    // Clears whatever request may be pending by now, so that the checks below see just what
    // OnControllersChanged asks for.
    game.pendingRequest.Reset();
    game.OnControllersChanged(1, 0);
    EXPECT_FALSE(game.GetPendingRequest().IsPending()) << "item 6 of FrontEnd.hst is not 3";
    // From here one obstacle is removed at a time: the front end's item 6, the cinema, then the
    // unknown pad. The screen is requested once all three are out of the way and the call reports
    // a lost pad (1, 0), not a new one (0, 1).
    History(game, "FrontEnd.hst").SetValue(6, 3);
    game.cinemaRunning = 1;
    game.OnControllersChanged(1, 0);
    EXPECT_FALSE(game.GetPendingRequest().IsPending()) << "ignored during a cinema";
    game.cinemaRunning = 0;
    game.OnControllersChanged(1, 0);
    EXPECT_FALSE(game.GetPendingRequest().IsPending()) << "a pad the front end does not know";
    game.GetControllers()->SetMaskBit(0, true);
    game.OnControllersChanged(0, 1);
    EXPECT_FALSE(game.GetPendingRequest().IsPending()) << "a pad plugged in";
    game.OnControllersChanged(1, 0);
    std::string pending(game.GetPendingRequest().name.CStr());
    EXPECT_NE(pending.find("reconnectcontroller.atr"), std::string::npos) << pending;
    EXPECT_EQ(game.GetPendingRequest().drawBelow, 1);
    EXPECT_EQ(top->unload, 1);
    ASSERT_NE(game.GetLastQueuedLevelName(), nullptr);
    // The level was created as "$/levels/menu.atr"; the queued name has backslashes, so a part of
    // the path is searched for.
    EXPECT_NE(std::string(game.GetLastQueuedLevelName()).find("levels\\menu.atr"), std::string::npos)
        << "the top level, to come back to";
}

TEST_F(KavanGameFrame, TheSavedHealthIsFullOnceAfterARequestElseTheSavedItem)
{
    WriteData();
    KavanGame& game = Start();
    HistoryFile& save = History(game, "SaveFile.hst");
    save.SetValue(85, 42);
    EXPECT_EQ(game.GetSavedPlayerHealth(), 42.0f);
    // The request is used up by the read that follows, so GetSavedPlayerHealth changes state: a
    // second call gives item 85 of the save again.
    game.RequestFullHealth();
    EXPECT_EQ(game.GetSavedPlayerHealth(), 100.0f);
    EXPECT_EQ(game.GetSavedPlayerHealth(), 42.0f);
    game.RequestFullHealth();
    game.ReleaseSavedPlayer();
    EXPECT_EQ(game.GetSavedPlayerHealth(), 42.0f) << "a release forgets the request";
}

TEST_F(KavanGameFrame, WithoutTheSaveFileTheSavedHealthIsFull)
{
    WriteData({"SaveFile.hst"});
    KavanGame& game = Start();
    EXPECT_EQ(game.GetSavedPlayerHealth(), 100.0f);
}

TEST_F(KavanGameFrame, SavingThePlayerStoresItsHealthTruncatedAndAtLeastOne)
{
    WriteData();
    KavanGame& game = Start();
    HistoryFile& save = History(game, "SaveFile.hst");
    // A marker value, neither the minimum of 1 nor a health used below, so an unwanted write would
    // show.
    save.SetValue(85, 7);
    game.SavePlayerState();
    EXPECT_EQ(save.GetValue(85), 7) << "no player: nothing";
    auto player = std::make_unique<Actor>("kavan", "Player", nullptr);
    player->SetMaxHealth(100.0f);
    // 0.4 truncates to 0 and is then raised to 1, so a living player is not saved with no health.
    player->SetHealth(0.4f, false, false);
    game.SetCurrentPlayer(player.get());
    game.SavePlayerState();
    EXPECT_EQ(save.GetValue(85), 1);
    player->SetHealth(73.9f, false, false);
    game.SavePlayerState();
    EXPECT_EQ(save.GetValue(85), 73);
    save.GetItem(85).maximum = 50;
    game.SavePlayerState();
    EXPECT_EQ(save.GetValue(85), 50) << "clamped to the item's maximum";
    // The test owns the player and the game merely links to it, so destroying it has to clear the
    // game's pointer.
    player.reset();
    EXPECT_EQ(game.GetCurrentPlayer(), nullptr) << "a weak link";
}

TEST_F(KavanGameFrame, ThePendingLevelIsRequestedOverEveryLevelAndForgotten)
{
    KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
    Level* one = game.PushLevel(nullptr, 0, 0);
    game.SetPendingLevelName("levels\\two.atr");
    // Marks the stacked level for unloading, moves the name into the pending request and empties
    // the stored name.
    game.LoadPendingLevel();
    EXPECT_EQ(one->unload, 1);
    EXPECT_STREQ(game.GetPendingRequest().name.CStr(), "levels\\two.atr");
    EXPECT_STREQ(game.GetPendingLevelName(), "");
    EXPECT_EQ(game.IsPauseAllowed(), 1);
    game.SetPauseAllowed(0);
    EXPECT_EQ(game.IsPauseAllowed(), 0);
}

} // namespace

// "FE:StartLoadedGame" after a load that restored no level: unloading
// every level and requesting none would leave the game with no level.
TEST_F(KavanGameFrame, WithoutAPendingLevelTheLevelsStay)
{
    KavanGame& game = *static_cast<KavanGame*>(CreateGame(nullptr));
    Level* one = game.PushLevel(nullptr, 0, 0);
    game.LoadPendingLevel();
    // With an empty pending name the call must do nothing at all: the level is not marked and no
    // request is made.
    EXPECT_EQ(one->unload, 0);
    EXPECT_STREQ(game.GetPendingRequest().name.CStr(), "");
    EXPECT_EQ(game.GetStackCount(), 1);
}

TEST_F(KavanGameFrame, TheGalleryBoxRunsFasterTheLongerADirectionIsHeldAndTheSightFollowsIt)
{
    WriteData();
    KavanGame& game = Start();
    Level* top = game.PushLevel(game.CreateLevel("$/levels/background.atr"), 0, 0);
    Camera* camera = new Camera("view", "Camera", nullptr);
    Level::AddAndInitialiseActor(top, camera, nullptr);
    // Makes sure that this camera is camera 0 without adding it twice if initialising the actor
    // has already registered it.
    if (top->GetCamera(0) != camera)
        top->AddCamera(camera);
    game.StartShootingGallery();
    Actor* box = game.GetGalleryBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(game.galleryActive, 1);
    EXPECT_FLOAT_EQ(box->position.z, 130.0f);
    ASSERT_NE(game.gallerySight, nullptr);
    // A fixed starting place: the formula checked at the end would give 0.5, 0.5 for a box at x =
    // 0, y = 0.
    EXPECT_FLOAT_EQ(game.gallerySight->x, 0.59f);
    EXPECT_FLOAT_EQ(game.gallerySight->y, 0.4f);
    EXPECT_EQ(game.gallerySight->hotPoint, CScreenSprite::kCentre);

    // Right (0x2): 16 a second until held longer than 0.4 s, then 16 + 6 x held, at most 28.
    ResetPadState();
    SetPadHeldBits(0, 0x2);
    struct Step {
        float dt;
        float x;
    };
    // The speed uses the time held before the step. The second step starts at 0.25 s held and
    // still runs at 16, the third at 0.5 s gives 19 x 0.25 = 4.75, the fourth at 0.75 s gives 20.5
    // x 2 = 41, and the last at 2.75 s would be 32.5 but is held to 28, adding 14.
    const Step steps[] = {{0.25f, 4.0f}, {0.25f, 8.0f}, {0.25f, 12.75f}, {2.0f, 53.75f}, {0.5f, 67.75f}};
    for (const Step& step : steps) {
        game.UpdateShootingGallery(step.dt);
        EXPECT_NEAR(box->position.x, step.x, 1e-4f) << "after " << step.dt;
    }
    // Let go: the held time starts again; left (0x1) and up (0x4) together.
    SetPadHeldBits(0, 0);
    // An update with no direction held is what resets the held time; without it the next move
    // would start at 28.
    game.UpdateShootingGallery(0.1f);
    SetPadHeldBits(0, 0x1 | 0x4);
    // Both axes move at the full 16, with no scaling for the diagonal: x goes from 67.75 to 59.75
    // and y from 0 to 8.
    game.UpdateShootingGallery(0.5f);
    EXPECT_NEAR(box->position.x, 59.75f, 1e-4f);
    EXPECT_NEAR(box->position.y, 8.0f, 1e-4f);
    SetPadHeldBits(0, 0x8);
    // Changing direction without a release keeps the 0.5 s already held, so the speed is 16 + 6 x
    // 0.5 = 19.
    game.UpdateShootingGallery(0.25f);
    EXPECT_NEAR(box->position.y, 8.0f - 0.25f * 19.0f, 1e-4f) << "down, the held time carried on";
    // The sight is not limited to 0 to 1: x = 59.75 gives 86.75 / 54, about 1.61. Its y runs
    // opposite to the box's, so y = 3.25 gives 1 - 25.25 / 44, about 0.43.
    EXPECT_NEAR(game.gallerySight->x, (box->position.x + 27.0f) / 54.0f, 1e-5f);
    EXPECT_NEAR(game.gallerySight->y, 1.0f - (box->position.y + 22.0f) / 44.0f, 1e-5f);
    // The pad state lives outside the game and the fixture, so the held bits would otherwise carry
    // over into later tests.
    ResetPadState();

    game.StopShootingGallery();
    EXPECT_EQ(game.galleryActive, 0);
    EXPECT_EQ(game.gallerySight, nullptr);
    EXPECT_EQ(game.gallerySpriteHolder, nullptr);
    EXPECT_EQ(game.GetGalleryBox(), nullptr);
}
