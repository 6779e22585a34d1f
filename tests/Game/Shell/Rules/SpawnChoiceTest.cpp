// Where multiplayer players enter: the random start reseeded from the time
// stamp, the cyclic skip of taken points, the team's points, the removed and
// missing points, and the cap on candidates.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Game/Shell/Rules/IndividualSpawnChooser.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Rules/TeamSpawnChooser.h"
#include "Game/Shell/KavanGame.h"
#include "MatchTestSupport.h"

namespace {

using MatchTest::Match;

// The start index the chooser must take for n candidates at the stamp.
int32_t ExpectedStart(uint64_t stamp, int32_t n)
{
    // Only the low 32 bits of the stamp seed the generator. This reseeds the shared generator, so
    // whatever is drawn next depends on the last call here.
    SeedRandom(int32_t(uint32_t(stamp)));
    // The draw is scaled to 0..1, spread over n - 1 and rounded. For n = 3 a draw of 0.6 gives 1.2
    // and so index 1. The first and last index each get half the share of an inner one, and n
    // itself is never reached.
    return int32_t(std::lround(double(Random()) / 2147483648.0 * double(n - 1)));
}

// A stamp whose start index over n candidates is the one asked for.
uint64_t StampFor(int32_t start, int32_t n)
{
    // Tries stamps from 1 upwards until one gives the wanted start. If none does, the failure is
    // recorded but the test goes on with stamp 0.
    for (uint64_t stamp = 1; stamp < 100000; ++stamp)
        if (ExpectedStart(stamp, n) == start)
            return stamp;
    ADD_FAILURE() << "no stamp starts at " << start;
    return 0;
}

// Compares the chooser's index with the same formula worked out above, for several stamps and
// counts. The third stamp is wider than 32 bits, so it also checks that the upper part is cut off.
TEST(SpawnChoice, TheStartIsTheReseededDrawRoundedOverTheCandidates)
{
    // A single candidate needs no draw to be decided: n - 1 is 0, so the index is 0.
    EXPECT_EQ(SpawnChooser::PickSpawnIndex(1), 0);
    for (uint64_t stamp : {uint64_t(1), uint64_t(777), uint64_t(0x1234567890ull)}) {
        for (int32_t n : {2, 3, 7, 128}) {
            Match::s_stamp = stamp;
            // The source reads the static stamp at each call, so changing Match::s_stamp is enough
            // to steer the draw.
            SpawnChooser::SetTimeStampSource([] { return Match::s_stamp; });
            const int32_t index = SpawnChooser::PickSpawnIndex(n);
            EXPECT_EQ(index, ExpectedStart(stamp, n)) << stamp << " " << n;
            EXPECT_GE(index, 0);
            EXPECT_LT(index, n);
        }
    }
    // The source is shared by all choosers, so it is taken back for the tests that follow.
    SpawnChooser::SetTimeStampSource(nullptr);
}

// A level with a number of points in a row, the index the search starts from, and the index it
// should settle on.
struct FreeCase {
    int32_t points;
    int32_t start;
    std::vector<int32_t> taken;  // points with another player on them
    int32_t chosen;
};

// The search goes forward from the start index and wraps at the end. With 3 points, start 2 and
// point 2 taken, it looks at 2 and then at 0, which is free.
TEST(SpawnChoice, FromTheStartTheFirstPointWithoutAPlayerWithinThreeUnits)
{
    const FreeCase cases[] = {
        {1, 0, {0}, 0},        // one point is always chosen, even taken
        {3, 0, {0, 1}, 2},     // the start and the next taken: the third
        {3, 2, {2}, 0},        // the search wraps
        {3, 1, {0, 1, 2}, 1},  // all taken: the start
        {4, 1, {}, 1},
    };
    for (const FreeCase& c : cases) {
        Match match;
        // The points are 20 apart and a taker stands 2.9 beside its point, so it blocks that one
        // and is 17.1 away from the next.
        for (int32_t i = 0; i < c.points; ++i)
            match.AddPoint({float(i) * 20.0f, 0.0f, 0.0f});
        for (int32_t i : c.taken)
            match.AddPlayer("other", {float(i) * 20.0f + 2.9f, 0.0f, 0.0f});
        // The player who is entering stands 500 units away and so blocks no point itself.
        DMPlayer* player = match.AddPlayer("me", {0.0f, 0.0f, 500.0f});
        Match::s_stamp = c.points > 1 ? StampFor(c.start, c.points) : 5;
        IndividualSpawnChooser chooser;
        // Starts at -1, so an x of 0 can only have been written by the chooser.
        Vec3 at {-1.0f, -1.0f, -1.0f};
        Vec3 facing;
        ASSERT_TRUE(chooser.ChooseSpawnPoint(player, &at, &facing));
        EXPECT_FLOAT_EQ(at.x, float(c.chosen) * 20.0f) << c.points << " points from " << c.start;
    }
}

// The search starts at point 0, whose nearest player is 3.01 away. It must be taken as it is,
// without moving on to x = 20.
TEST(SpawnChoice, APlayerJustBeyondThreeUnitsLeavesThePointFree)
{
    Match match;
    match.AddPoint({0.0f, 0.0f, 0.0f});
    match.AddPoint({20.0f, 0.0f, 0.0f});
    match.AddPlayer("other", {3.01f, 0.0f, 0.0f});
    DMPlayer* player = match.AddPlayer("me", {0.0f, 0.0f, 500.0f});
    Match::s_stamp = StampFor(0, 2);
    Vec3 at;
    // The facing may be null when the caller wants only the position.
    ASSERT_TRUE(IndividualSpawnChooser().ChooseSpawnPoint(player, &at, nullptr));
    EXPECT_FLOAT_EQ(at.x, 0.0f);
}

// Goes through PlaceAtSpawnPoint, so it covers the whole way from the installed mode's choice to
// the player's position and rotation.
TEST(SpawnChoice, ThePlayerTakesThePointsFacing)
{
    Match match;
    SpawnPoint* point = match.AddPoint({4.0f, 1.0f, -6.0f});
    point->SetRotationEuler({0.0f, 1.25f, 0.0f});
    DMPlayer* player = match.AddPlayer("me", {0.0f, 0.0f, 50.0f});
    match.Install(new ClassicDeathmatchMode);
    player->PlaceAtSpawnPoint();
    EXPECT_FLOAT_EQ(player->position.x, 4.0f);
    EXPECT_FLOAT_EQ(player->position.z, -6.0f);
    Vec3 angles;
    player->GetRotationEuler(angles);
    EXPECT_NEAR(angles.y, 1.25f, 1e-5f);
}

// With no candidate the chooser returns false and leaves both outputs as they were, so the caller
// has to look at the result before using them.
TEST(SpawnChoice, WithoutAUsablePointThereIsNoCandidateAndThePlayerStaysPut)
{
    Match match;
    // Only points that are no candidates: a flag's point and a destroyed one.
    match.AddPoint({10.0f, 0.0f, 0.0f}, 0, 0, SpawnPoint::kFlagKey);
    match.AddPoint({20.0f, 0.0f, 0.0f})->Destroy();
    DMPlayer* player = match.AddPlayer("me", {1.0f, 2.0f, 3.0f});
    Vec3 at {7.0f, 7.0f, 7.0f};
    Vec3 facing {8.0f, 8.0f, 8.0f};
    EXPECT_FALSE(IndividualSpawnChooser().ChooseSpawnPoint(player, &at, &facing));
    EXPECT_FLOAT_EQ(at.x, 7.0f);
    EXPECT_FLOAT_EQ(facing.y, 8.0f);
    match.Install(new ClassicDeathmatchMode);
    player->PlaceAtSpawnPoint();
    // The same failure reached through the mode: the player keeps the position it had.
    EXPECT_FLOAT_EQ(player->position.x, 1.0f);
    EXPECT_FLOAT_EQ(player->position.z, 3.0f);
}

// Starts at index 127, which is taken, among 140 points. The free point right after it, at x =
// 1280, lies beyond the cap, so the search goes back to index 0.
TEST(SpawnChoice, OnlyTheFirst128PointsOfTheLevelAreCandidates)
{
    Match match;
    for (int32_t i = 0; i < 140; ++i)
        match.AddPoint({float(i) * 10.0f, 0.0f, 0.0f});
    DMPlayer* player = match.AddPlayer("me", {0.0f, 0.0f, 500.0f});
    // The last candidate, the 128th point, taken: the search wraps to the first.
    match.AddPlayer("other", {127.0f * 10.0f, 0.0f, 0.0f});
    Match::s_stamp = StampFor(127, 128);
    Vec3 at;
    ASSERT_TRUE(IndividualSpawnChooser().ChooseSpawnPoint(player, &at, nullptr));
    EXPECT_FLOAT_EQ(at.x, 0.0f);
}

// A green player gets only points of side 1 and a yellow one only points of side 0, whatever the
// stamp. Without a team all three points count.
TEST(SpawnChoice, TeamPlayTakesThePointsOfTheTeamsSideAndATeamlessPlayerAny)
{
    Match match;
    match.AddPoint({0.0f, 0.0f, 0.0f}, 0);
    match.AddPoint({20.0f, 0.0f, 0.0f}, 1);
    match.AddPoint({40.0f, 0.0f, 0.0f}, 1);
    DMPlayer* green = match.AddPlayer("green", {0.0f, 0.0f, 500.0f});
    green->SetTeam(Team::Get(Team::kGreen));
    DMPlayer* yellow = match.AddPlayer("yellow", {0.0f, 0.0f, 600.0f});
    yellow->SetTeam(Team::Get(Team::kYellow));
    DMPlayer* loner = match.AddPlayer("loner", {0.0f, 0.0f, 700.0f});
    TeamSpawnChooser chooser;
    for (uint64_t stamp : {uint64_t(3), uint64_t(99), uint64_t(4242)}) {
        Match::s_stamp = stamp;
        Vec3 at;
        ASSERT_TRUE(chooser.ChooseSpawnPoint(green, &at, nullptr));
        EXPECT_TRUE(at.x == 20.0f || at.x == 40.0f) << at.x;
        ASSERT_TRUE(chooser.ChooseSpawnPoint(yellow, &at, nullptr));
        EXPECT_FLOAT_EQ(at.x, 0.0f);
    }
    // Index 2 of all three points is x = 40. With side 0 alone there would be no such index.
    Match::s_stamp = StampFor(2, 3);
    Vec3 at;
    ASSERT_TRUE(chooser.ChooseSpawnPoint(loner, &at, nullptr));
    EXPECT_FLOAT_EQ(at.x, 40.0f);
}

// Both type keys must give a SpawnPoint, with team 0 and no mode excluded as long as nothing else
// sets them.
TEST(SpawnChoice, SpawnPointsFromTheFactoryReadTheirTeamAndModeFlags)
{
    Match match;
    for (const char* key : {"SpawnPoint", "flagspawnpoint"}) {
        Actor* made = match.game->CreateActor(match.level, "p", key, nullptr);
        SpawnPoint* point = KindCast<SpawnPoint>(made);
        ASSERT_NE(point, nullptr) << key;
        EXPECT_EQ(point->teamName, 0);
        EXPECT_EQ(point->modeFlags, 0);
        // The actor was created but never added to the level, so the test deletes it itself.
        delete made;
    }
}

} // namespace
