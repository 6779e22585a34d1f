// The sample data's first level in the running game: its lights reach the
// light manager and are selected at a point, its Deity's fog is the
// level's, blended every update and handed to the fog state, and its
// widgets' screen proxy stays where it stands; and the sample's kinds of
// people, creatures and dinosaurs each have a figure of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/Widget.h"
#include "GameFixture.h"
#include "Shared/System/FogState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"

namespace {

TEST_F(SampleWorld, TheMeadowsLightsAreSelectedAtAPoint)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(meadow->lightManager, nullptr);
    EXPECT_EQ(meadow->lightManager->GetLightCount(), 3);
    auto* lamp = KindCast<Light>(meadow->FindActorByName("lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->GetRange(), 8.0f);
    EXPECT_FLOAT_EQ(lamp->GetEffectiveColour().x, 1.0f);
    EXPECT_NEAR(lamp->GetEffectiveColour().z, 64.0f / 255.0f, 1e-6f);

    // By the east lantern: the lamp (first, the nearest) and the sun, with
    // the sky light as the ambient colour.
    float positions[4][4], colours[4][4], speculars[4][4];
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    const int32_t lit =
        Simulation()->SelectLights(meadow, 0, Vec3{4.0f, 0.0f, 8.0f}, positions, colours, speculars, &ambient);
    ASSERT_EQ(lit, 2);
    EXPECT_EQ(positions[0][0], 4.0f);
    EXPECT_EQ(positions[0][1], 2.0f);
    EXPECT_EQ(positions[0][3], 8.0f);
    EXPECT_FLOAT_EQ(colours[0][0], 0.5f);
    EXPECT_EQ(positions[1][3], -10000000.0f);  // the sun, far along its direction
    EXPECT_NEAR(ambient.x, 0x30 / 255.0f, 1e-6f);
    EXPECT_NEAR(ambient.z, 0x40 / 255.0f, 1e-6f);
    // Far from the lamp the sun alone.
    EXPECT_EQ(Simulation()->SelectLights(meadow, 0, Vec3{-40.0f, 0.0f, 0.0f}, positions, colours, speculars, &ambient),
              1);
    // Dynamic lights only: the meadow has none.
    EXPECT_EQ(Simulation()->SelectLights(meadow, 1, Vec3{4.0f, 0.0f, 8.0f}, positions, colours, speculars, &ambient),
              0);
}

// The Grotto holds a player, seen through its own view with its HUD, on the
// slabs: walked hard every way, it stays on them (the level's walls keep
// it there), above the ground, and the Grotto stays on top.
TEST_F(SampleWorld, TheGrottosPlayerWalksOnItsSlabsAndStaysOnThem)
{
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 kPadKeyConfirm\nafter Grotto\n0-59 -\n60-359 kPadMoveForward\n"
                             "360-959 kPadMoveBackward\n960-1259 kPadMoveLeft\n1260-1859 kPadMoveRight\n",
                             &error))
        << error;
    InstallPadScript(&script);
    // Each frame a sixtieth of a second of the game's time.
    CalibrateTimeStampClock();
    Start();
    Frame(2);
    g_game->UnloadAllLevels();
    g_game->RequestLevel(Tools::SampleDataSet::kSecondLevel, 0, 0, nullptr);
    Frame(2);
    Level* grotto = g_game->GetTopLevel();
    ASSERT_NE(grotto, nullptr);
    ASSERT_TRUE(PadScript::NamesLevel("Grotto", grotto->GetName()));
    Player* player = Player::FindFirstInLevel(grotto);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(AsPlayerViewCamera(grotto->GetCamera(0)), nullptr) << "the player's view is the level's";
    float least[2] = {1e9f, 1e9f}, most[2] = {-1e9f, -1e9f};
    for (int frame = 0; frame < 1900 && !HasFatalFailure(); ++frame) {
        Frame();
        ASSERT_EQ(g_game->GetTopLevel(), grotto) << "frame " << frame;
        const Vec3 at = player->position;
        least[0] = std::min(least[0], at.x);
        least[1] = std::min(least[1], at.z);
        most[0] = std::max(most[0], at.x);
        most[1] = std::max(most[1], at.z);
        ASSERT_GT(at.y, -1.6f) << "fell through at frame " << frame;
    }
    // The slabs: x from -12 to 12, z from -4 to 20; the walks reached three
    // of their edges.
    EXPECT_GE(least[0], -12.0f);
    EXPECT_LE(most[0], 12.0f);
    EXPECT_GE(least[1], -4.0f);
    EXPECT_LE(most[1], 20.0f);
    EXPECT_GT(most[1] - least[1], 15.0f) << "walked the slabs' length";
    EXPECT_GT(most[0] - least[0], 10.0f) << "and across them";
    ASSERT_NE(player->GetHud(), nullptr);
    EXPECT_TRUE(player->GetHud()->IsVisible());
    EXPECT_GT(player->GetHealth(), 0.0f);
}

TEST_F(SampleWorld, TheMeadowsFogComesFromItsDeityAndBlends)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(meadow->fog, nullptr);
    FogSettings& fog = *meadow->fog;
    EXPECT_EQ(fog.GetBegin(), 20.0f);
    EXPECT_EQ(fog.GetEnd(), 120.0f);
    EXPECT_EQ(fog.GetDensity(), 0.8f);
    EXPECT_EQ(fog.GetPackedColor() & 0x00FFFFFFu, 0xC0B0A0u);
    EXPECT_EQ(meadow->worldSettings.flags, 3u);  // device input and a default camera

    // Drawn frames hand it to the program's fog state.
    ASSERT_NE(FogState::Current(), nullptr);
    Frame();
    EXPECT_EQ(FogState::Current()->Start(), 20.0f);
    EXPECT_FLOAT_EQ(FogState::Current()->End(), 20.0f + 100.0f / 0.8f);
    EXPECT_EQ(FogState::Current()->m_flags[0], 1);

    // A new end is approached by 6 % of the way each update.
    fog.SetTargetRange(20.0f, 220.0f);
    Frame();
    EXPECT_NEAR(fog.GetEnd(), 126.0f, 1e-3f);
    Frame(200);
    EXPECT_EQ(fog.GetEnd(), 220.0f);
}

// The Meadow's widgets are laid out on its screen proxy: the gate's shove
// (4.3 around the gate, at 2.2 s) must not reach the proxy, or every widget
// of the level, the pickup texts among them, slides down off the screen.
TEST_F(SampleWorld, TheMeadowsWidgetsKeepTheirPlacesThroughTheGatesShove)
{
    // Each frame a sixtieth of a second of the game's time.
    CalibrateTimeStampClock();
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(meadow->screenProxy, nullptr);
    Actor* stone = meadow->FindActorByName("stone");
    Actor* panel = meadow->FindActorByName("panel_start");
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(panel, nullptr);
    Widget* start = AsWidget(panel);
    ASSERT_NE(start, nullptr);
    const Vec3 proxy = meadow->screenProxy->position;
    const float x = start->x, y = start->y;

    Frame(180);
    ASSERT_EQ(g_game->GetTopLevel(), meadow);
    EXPECT_GT(stone->GetVelocity().Length(), 0.1f);  // the shove came
    EXPECT_EQ(meadow->screenProxy->position.x, proxy.x);
    EXPECT_EQ(meadow->screenProxy->position.y, proxy.y);
    EXPECT_EQ(meadow->screenProxy->position.z, proxy.z);
    EXPECT_EQ(start->x, x);
    EXPECT_EQ(start->y, y);
}

// A player tells the kinds apart: no two of them share a mesh (they all
// stood on the one skinned figure once, an orange box on brown legs).
TEST_F(SampleWorld, EachKindHasAFigureOfItsOwn)
{
    Start();
    Frame(2);
    ActorTypeCache* types = g_game->GetTypeCache();
    ASSERT_NE(types, nullptr);
    const char* const kinds[] = {
        "$/Data/Actors/Creature/Creature.atr",    "$/Data/Actors/Soldier/Soldier.atr",
        "$/Data/Levels/Wilds/TRex.atr",           "$/Data/Levels/Wilds/Steracosaur.atr",
        "$/Data/Levels/Wilds/Plesiosaur.atr",     "$/Data/Levels/Wilds/Flyer.atr",
        "$/Data/Levels/Wilds/Mount.atr",          "$/Data/Levels/Grove/Grazer.atr",
        "$/Data/Levels/Grove/Tree.atr",           "$/Data/Levels/Range/Strider.atr",
        "$/Data/Actors/Players/Raptor/Raptor.atr", "$/Data/Actors/Soldier/Turret.atr",
        "$/Data/Actors/Soldier/Dummy.atr",        "$/Data/Actors/Multiplayer/Players/CompyPlayer/CompyPlayer.atr",
        "$/Data/Actors/Multiplayer/ArenaPlayer/ArenaPlayer.atr",
    };
    std::map<std::string, std::string> kindOf;
    for (const char* kind : kinds) {
        ActorType* type = types->Load(kind);
        ASSERT_NE(type, nullptr) << kind;
        const std::string mesh = type->GetMeshFile().CStr();
        EXPECT_FALSE(mesh.empty()) << kind;
        const auto [at, fresh] = kindOf.emplace(mesh, kind);
        EXPECT_TRUE(fresh) << kind << " looks like " << at->second << ": " << mesh;
    }
}

} // namespace
