// The ways on from the Meadow in the running game: a player walking onto
// a level's exit (the Meadow's to the Range, the Range's to the Wilds, the
// Wilds' to the Grove, the Grove's to the Sky, the Grotto's back to the
// Meadow, the Meadow's to the Grotto) is sent there in the frame it steps
// in and plays on in the new level, through the middle of its archway or
// beside one of its posts; and the sample's walk takes a player from the
// Meadow's start through the first two.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleDataWriter.h"
#include "tools/SampleGrove.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleRange.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleWays.h"
#include "tools/SampleWildWays.h"
#include "tools/SampleWilds.h"

namespace {

using Tools::SampleWays;
using Tools::SampleWildWays;

// Every exit's radius, the Meadow's to the Grotto's too.
constexpr float kRadius = SampleWays::kRadius;
static_assert(Tools::SampleSoldier::kExitRadius == kRadius);

struct Way {
    const char* from; // the level the exit stands in
    const char* request; // how the test gets there: none for the Meadow, the game's first
    const char* exit;
    const char* arch; // what shows it
    // The way the level starts its player facing along z: 1 north, -1 south.
    float facing;
    const char* to;
    // Where the new level starts its player, and whether it flies.
    float startX, startZ;
    bool flies = false;
};

const Way kWays[] = {
    { "Meadow", nullptr, SampleWays::kRangeExitName, "range_exit_arch", 1.0f, "Range", 0.0f, Tools::SampleRange::kStartZ },
    { "Range", Tools::SampleRange::kLevel, SampleWays::kWildsExitName, "wilds_exit_arch", 1.0f, "Wilds",
        Tools::SampleWilds::kStartX, Tools::SampleWilds::kStartZ },
    { "Wilds", Tools::SampleWilds::kLevel, SampleWildWays::kGroveExitName, "grove_exit_arch", -1.0f, "Grove", 0.0f, 0.0f },
    // The flier starts at the Sky's start, as when the Sky is requested.
    { "Grove", Tools::SampleGrove::kLevel, SampleWildWays::kSkyExitName, "sky_exit_arch", 1.0f, "Sky", 0.0f, 0.0f, true },
    // The Grotto's way back.
    { "Grotto", Tools::SampleDataSet::kSecondLevel, SampleWays::kMeadowExitName, "meadow_exit_arch", 1.0f, "Meadow",
        Tools::kMeadowPlayerStartX, Tools::kMeadowPlayerStartZ },
    // The Meadow's way to the Grotto, past the soldier's doorway.
    { "Meadow", nullptr, Tools::SampleSoldier::kExitName, "grotto_exit_arch", 1.0f, "Grotto", -4.0f, -1.0f },
};

void PrintTo(const Way& way, std::ostream* os)
{
    *os << way.from << " to " << way.to;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Requests(const char* name)
{
    const LevelRequest& request = g_game->GetPendingRequest();
    return request.IsPending() && PadScript::NamesLevel(name, request.name.CStr());
}

class SampleWorldWays : public GameFixture {
protected:
    // What the frames showed while the player walked in `way.from`: the
    // frame (counted from the call) and level time it first stood in the
    // exit, and the frame `way.to` was first requested.
    struct Crossing {
        int32_t entered = -1;
        int32_t requested = -1;
        float time = -1.0f;
    };

    // Runs frames while `way.from` is on top, at most `frames` of them,
    // then until `way.to` is.
    Crossing Cross(const Way& way, int32_t frames)
    {
        Crossing crossing;
        Level* level = g_game->GetTopLevel();
        Actor* exit = level ? level->FindActorByName(way.exit) : nullptr;
        EXPECT_NE(exit, nullptr) << way.exit;
        if (!exit)
            return crossing;
        const Vec3 at = exit->position;
        for (int32_t frame = 0; frame < frames && TopLevelIs(way.from); ++frame) {
            Frame();
            if (HasFatalFailure())
                return crossing;
            if (crossing.requested < 0 && Requests(way.to))
                crossing.requested = frame;
            Level* top = g_game->GetTopLevel();
            Player* walker = TopLevelIs(way.from) ? Player::FindFirstInLevel(top) : nullptr;
            if (crossing.entered < 0 && walker) {
                const float dx = walker->position.x - at.x, dz = walker->position.z - at.z;
                if (dx * dx + dz * dz < kRadius * kRadius) {
                    crossing.entered = frame;
                    crossing.time = top->time;
                }
            }
        }
        EXPECT_TRUE(RunUntil([&] { return TopLevelIs(way.to); }, 5.0f)) << "the exit leads to the " << way.to;
        return crossing;
    }

    // Walks the two ways from `ways[0]` by the pad script installed, the
    // walk ending `walks[leg]` frames into each leg; the crossings.
    std::vector<Crossing> WalkOn(const Way* ways, const int32_t (&walks)[2])
    {
        std::vector<Crossing> crossings;
        for (int32_t leg = 0; leg < 2; ++leg) {
            const Way& way = ways[leg];
            SCOPED_TRACE(way.to);
            const Crossing crossing = Cross(way, walks[leg] + 60);
            if (HasFatalFailure())
                break;
            crossings.push_back(crossing);
            EXPECT_GE(crossing.entered, 0) << "the walk reaches the exit";
            EXPECT_EQ(crossing.requested, crossing.entered);
            ExpectArrived(way);
            if (HasFailure())
                break;
        }
        return crossings;
    }

    void ExpectArrived(const Way& way)
    {
        Player* arrived = TopLevelIs(way.to) ? Player::FindFirstInLevel(g_game->GetTopLevel()) : nullptr;
        ASSERT_NE(arrived, nullptr) << "a player to play on with in the " << way.to;
        EXPECT_NEAR(arrived->position.x, way.startX, 0.5f);
        EXPECT_NEAR(arrived->position.z, way.startZ, 0.5f);
        EXPECT_GT(arrived->GetHealth(), 0.0f);
        EXPECT_EQ(arrived->GetPlayerType() == Player::kFlying, way.flies);
        if (way.flies) {
            EXPECT_EQ(arrived->m_flightPaths.size(), 2u) << "the level's two flight paths";
        }
    }
};

class SampleWorldWayExits : public SampleWorldWays, public ::testing::WithParamInterface<Way> {
protected:
    // Stands the player three and a half units short of the way's exit,
    // `aside` units along x off its middle, facing it (as the level starts
    // its player), walks it forward through the archway and checks that the
    // exit took it, in the frame it stepped in, to the way's level.
    void StepThrough(float aside);
};

// Through the middle of its archway.
TEST_P(SampleWorldWayExits, AStepOntoTheExitLeadsOn)
{
    StepThrough(0.0f);
}

// Beside a post, still between the two (a person does not aim for the
// archway's middle).
TEST_P(SampleWorldWayExits, AStepThroughTheArchwayBesideAPostLeadsOn)
{
    StepThrough(Tools::kArchHalfWidth - 0.25f);
}

void SampleWorldWayExits::StepThrough(float aside)
{
    const Way& way = GetParam();
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return TopLevelIs("Meadow"); }, 10.0f));
    if (way.request) {
        g_game->UnloadAllLevels();
        g_game->RequestLevel(way.request, 0, 0, nullptr);
        ASSERT_TRUE(RunUntil([&] { return TopLevelIs(way.from); }, 10.0f));
    }
    Level* level = g_game->GetTopLevel();
    Actor* exit = level->FindActorByName(way.exit);
    ASSERT_NE(exit, nullptr);
    // An archway shows it: drawn round it, in no one's way (the walk below
    // goes through it).
    Actor* arch = level->FindActorByName(way.arch);
    ASSERT_NE(arch, nullptr) << way.arch;
    EXPECT_NEAR(arch->position.x, exit->position.x, 0.01f);
    EXPECT_NEAR(arch->position.z, exit->position.z, 0.01f);
    EXPECT_TRUE(arch->IsVisible());
    EXPECT_TRUE(arch->visual && arch->visual->GetMeshInstance()) << "the archway has a mesh";
    Player* player = Player::FindFirstInLevel(level);
    ASSERT_NE(player, nullptr);
    // The archway of its destination, whose sign names it.
    const char* mesh = arch->GetMeshFile();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(Lower(mesh).find(Lower(std::string("WayArch") + way.to + ".geo")), std::string::npos) << mesh;
    player->SetPosition(exit->position + Vec3 { aside, 0.0f, -3.5f * way.facing });
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(std::string("after ") + way.from + "\n0-179 kPadMoveForward\n", &error))
        << error;
    InstallPadScript(&script);
    const Crossing crossing = Cross(way, 240);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(crossing.entered, 5) << "walked in, not placed in it";
    EXPECT_EQ(crossing.requested, crossing.entered) << "requested in the frame the player steps in";
    ExpectArrived(way);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SampleWorldWayExits, ::testing::ValuesIn(kWays), [](const ::testing::TestParamInfo<Way>& info) {
        return std::string(info.param.from) + "To" + info.param.to;
    });

TEST_F(SampleWorldWays, TheWalkFromTheMeadowsStartReachesTheRangeAndTheWilds)
{
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(dir.Path() + "/" + SampleWays::kPadScript, &error)) << error;
    CalibrateTimeStampClock();
    InstallPadScript(&script);
    Start();
    ASSERT_TRUE(RunUntil([] { return TopLevelIs("Meadow"); }, 10.0f));
    const std::vector<Crossing> crossings
        = WalkOn(kWays, { SampleWays::kMeadowWalkEnd, SampleWays::kRangeWalkEnd });
    ASSERT_EQ(crossings.size(), 2u);
}

TEST_F(SampleWorldWays, TheWalkFromTheWildsStartReachesTheGroveAndTheSky)
{
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(dir.Path() + "/" + SampleWildWays::kPadScript, &error)) << error;
    CalibrateTimeStampClock();
    InstallPadScript(&script);
    Start();
    ASSERT_TRUE(EnterFromMeadow(Tools::SampleWilds::kLevel, "Wilds"));
    EXPECT_EQ(WalkOn(kWays + 2, { SampleWildWays::kWildsWalkEnd, SampleWildWays::kGroveWalkEnd }).size(), 2u);
}

} // namespace
