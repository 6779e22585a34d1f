// The pteranodon flight: its set-up, the lowest speed, the corridor of the
// nearest flight path and its walls, the animation choice and the banks,
// the camera cycle, crashes, the stall and the bird at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Game/AI/Riders/RiderAI.h"
#include "Game/Actors/Player/FlightPath.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Shared/System/CameraView.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "tools/ActorTypeWriter.h"

using PlayerTest::PlayerWorld;

namespace {

// A straight flight path along -z from the origin, its cross values the
// same at every node, its two switches fixed.
class StraightFlightPath : public Path, public FlightPath {
public:
    // Six nodes stand 200 apart at height 20, from z = 0 to z = -1000. Tests place birds and query
    // points against these numbers: the third node, for one, is at z = -400.
    StraightFlightPath(float crossX, float crossY, int32_t ptp180 = 0, int32_t ptSpln = 0)
        : m_ptp180(ptp180)
        , m_ptSpln(ptSpln)
    {
        spline.type = PathSpline::kOpen;
        for (int32_t i = 0; i < 6; ++i) {
            auto* node = new PathNode();
            node->position = Vec3{0.0f, 20.0f, -200.0f * float(i)};
            node->time = i ? 100.0f : 0.0f;
            node->crossX = crossX;
            node->crossY = crossY;
            spline.AddNode(node);
        }
        // Both run after the last node is in, so that they cover the whole spline.
        spline.ComputeTangents();
        spline.ComputeTimes();
    }
    bool IsFlightPath() const override { return true; }
    const PathSpline& GetFlightSpline() const override { return spline; }
    int32_t GetPtp180At(float) const override { return m_ptp180; }
    int32_t GetPtSplnAt(float) const override { return m_ptSpln; }

private:
    int32_t m_ptp180;
    int32_t m_ptSpln;
};

// The tests write results worked out from these values as literals: 10 health lost is half of
// ptWodam, 5 is half of ptAcdam, and 40 x 0.5 x 0.1 gives a speed change of 2. A change here has
// to be carried into their tables.
void FlightTuning(PlayerProperties& k)
{
    k.playerType = Player::kFlying;
    k.ptFrsdstart = 1.0f;
    k.ptFrsdmin = 0.5f;
    k.ptFrsdmax = 2.0f;
    k.ptFrsdacc = 1.0f;
    k.ptFrhacc = 40.0f;
    k.ptFruacc = 40.0f;
    k.ptFredhacc = 60.0f;
    k.ptFredvacc = 60.0f;
    k.ptFrhdmp = 0.9f;
    k.ptFrvdmp = 0.9f;
    k.ptLpwav = 30.0f;
    k.ptFrfgupspd = 1.0f;
    k.ptFrfgdnspd = 1.0f;
    k.ptFrfgupamnt = 1.0f;
    k.ptFrfgdnamnt = 1.0f;
    k.ptFrfgupbln = 1.0f;
    k.ptFrfgdnbln = 1.0f;
    k.ptWodam = 20.0f;
    k.ptAcdam = 10.0f;
    k.ptWostn = 3.0f;
    k.ptAcstn = 2.0f;
}

class PteranodonFlight : public ::testing::Test {
protected:
    // A flier at the point, with the save file's camera mode, over the paths added first.
    // The flier may be one made from a type file, with its own tuning.
    Player* Flier(const Vec3& at, int32_t savedMode = 8, Player* made = nullptr,
                  const std::function<void(PlayerProperties&)>& tuning = &FlightTuning)
    {
        // 88 values make 87, the camera mode, the last valid index.
        std::vector<int32_t> save(88, 0);
        save[86] = 3;
        save[87] = savedMode;
        // The history is loaded before the player is started, so the saved camera mode is there
        // when its set-up runs.
        world.SetHistory(
            {{"SaveFile.hst", save}, {"ControlSetup.hst", PlayerTest::ControlSetup(0, 0, 0, 0, 0, 5, 5)}});
        if (made)
            world.Start(made, at, tuning);
        player = made ? made : world.AddPlayer(at, tuning);
        // Set after the start, so each test begins from a known 100 whatever the set-up gave.
        player->SetHealth(100.0f, false, false);
        return player;
    }
    // Call this before Flier: the player picks up the level's flight paths as it starts. A path
    // added later has to be put into m_flightPaths by hand, as the dive test does.
    StraightFlightPath* AddPath(float crossX, float crossY, int32_t ptp180 = 0, int32_t ptSpln = 0)
    {
        auto* path = new StraightFlightPath(crossX, crossY, ptp180, ptSpln);
        world.level->GetPaths().Add(path);
        return path;
    }
    int32_t State() const { return player->GetCurrentStateIdOrZero(); }

    // Each test has a fresh world over the default floor. Birds start at height 20, well clear of
    // that floor at 0.
    PlayerWorld world;
    Player* player = nullptr;
};

TEST_F(PteranodonFlight, ItSetsUpAndNeverFliesSlowerThanTheLowestSpeed)
{
    AddPath(10.0f, 8.0f);
    Flier({0.0f, 20.0f, -50.0f});
    EXPECT_EQ(State(), Player::kPteranadonIdle);
    EXPECT_EQ(player->m_flightCameraMode, 8);
    EXPECT_EQ(player->m_flightPaths.size(), 1u);
    EXPECT_EQ(player->m_flightSpeed, 1.0f);
    // Pulling back lowers the flight speed to 0; the bird still moves at
    // least the lowest speed a frame.
    player->m_flightSpeed = 0.0f;
    for (int i = 0; i < 60; ++i) {
        const Vec3 before = player->GetVelocity();
        world.Step();
        // A frame keeps 0.95 of the old velocity and adds the flight's own move, so this
        // difference is the move alone. It has to reach ptFrsdmin, 0.5, although the flight speed
        // was set to 0; the 1e-3 allows for rounding.
        const Vec3 added = player->GetVelocity() - before * 0.95f;
        EXPECT_GE(added.Length(), 0.5f - 1e-3f) << "frame " << i;
    }
    EXPECT_LT(player->position.z, -50.0f) << "it flies forward";
    EXPECT_EQ(player->GetGravity(), 0.0f);
}

TEST_F(PteranodonFlight, TheCorridorIsTheNearestPathsWithItsExtentsAndFrame)
{
    AddPath(10.0f, 8.0f, 1, 0);
    Flier({0.0f, 20.0f, -50.0f});
    int32_t ptp180 = 0;
    int32_t ptSpln = 0;
    // The velocity is set before the query because its direction along the path decides the sign
    // of the lateral offset.
    player->m_flight.velocity = Vec3{0.0f, 0.0f, -1.0f};
    // The point is level with the node at (0, 20, -400), 3 to its right and 2 above it, which
    // gives the offsets 3 and 2 checked below.
    ASSERT_EQ(player->FindFlightCorridor(Vec3{3.0f, 22.0f, -400.0f}, &ptp180, &ptSpln), 1);
    const PlayerFlightState& f = player->m_flight;
    EXPECT_EQ(ptp180, 1);
    EXPECT_EQ(ptSpln, 0);
    EXPECT_NEAR(f.crossValues[0], 10.0f, 1e-4f);
    EXPECT_NEAR(f.crossValues[1], 8.0f, 1e-4f);
    EXPECT_NEAR(f.corridorDirection.z, -1.0f, 1e-3f);
    EXPECT_NEAR(f.corridorRight.x, 1.0f, 1e-3f);
    EXPECT_NEAR(f.corridorUp.y, 1.0f, 1e-3f);
    EXPECT_NEAR(f.corridorOffset.x, 3.0f, 1e-3f);
    EXPECT_NEAR(f.corridorOffset.y, 2.0f, 1e-3f);
    // Flying against the path the lateral offset is the bird's.
    player->m_flight.velocity = Vec3{0.0f, 0.0f, 1.0f};
    player->FindFlightCorridor(Vec3{3.0f, 22.0f, -400.0f}, &ptp180, &ptSpln);
    EXPECT_NEAR(f.corridorOffset.x, -3.0f, 1e-3f);
    // A level without flight paths has no corridor.
    player->m_flightPaths.clear();
    EXPECT_EQ(player->FindFlightCorridor(Vec3{0.0f, 0.0f, 0.0f}, &ptp180, &ptSpln), 0);
    // The failed lookup left the last corridor's values in place: the height offset 2 over the
    // vertical extent 8 is 0.25. The lateral pair would have given 3 / 10 = 0.3, so the ratio here
    // is the vertical one.
    EXPECT_EQ(f.CorridorRatio(), 2.0f / 8.0f);
}

TEST_F(PteranodonFlight, TheCorridorCopiesItsOffsetExtentsAndDirectionOut)
{
    AddPath(10.0f, 8.0f, 1, 0);
    Flier({0.0f, 20.0f, -50.0f});
    player->m_flight.velocity = Vec3{0.0f, 0.0f, -1.0f};
    int32_t ptp180 = 0;
    int32_t ptSpln = 0;
    // The 9s are values no result here has, so a component that was not written shows up.
    Vec3 offset{9.0f, 9.0f, 9.0f};
    float extents[2] = {0.0f, 0.0f};
    Vec3 direction{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(player->FindFlightCorridor(Vec3{3.0f, 22.0f, -400.0f}, &ptp180, &ptSpln, &offset, extents, &direction), 1);
    EXPECT_EQ(ptp180, 1);
    EXPECT_NEAR(offset.x, 3.0f, 1e-3f);
    EXPECT_NEAR(offset.y, 2.0f, 1e-3f);
    EXPECT_NEAR(extents[0], 10.0f, 1e-4f);
    EXPECT_NEAR(extents[1], 8.0f, 1e-4f);
    EXPECT_NEAR(direction.z, -1.0f, 1e-3f);
    // The three copies are optional: null pointers still give a found corridor.
    EXPECT_EQ(player->FindFlightCorridor(Vec3{3.0f, 22.0f, -400.0f}, &ptp180, &ptSpln, nullptr, nullptr, nullptr), 1);
    // Without a corridor nothing is written.
    player->m_flightPaths.clear();
    // Filled again because the successful call above wrote 3 and 2 here; only then does a 9
    // afterwards prove that nothing was written.
    offset = Vec3{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(player->FindFlightCorridor(Vec3{0.0f, 0.0f, 0.0f}, &ptp180, &ptSpln, &offset, extents, &direction), 0);
    EXPECT_EQ(offset.x, 9.0f);
}

TEST_F(PteranodonFlight, TheWallsHoldASteeringBirdInTheCorridor)
{
    AddPath(6.0f, 4.0f);
    Flier({0.0f, 20.0f, -20.0f});
    player->m_flightSpeed = 2.0f;
    // The stored look values stay until the next Pad call, so the bird steers right and up through
    // all 240 frames, 4 seconds of flight.
    world.Pad(0, 1.0f, 1.0f);
    float widest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        world.Step();
        widest = std::fmax(widest, std::fabs(player->position.x));
        // Height is measured from the path's 20, not from the floor. Both limits below are the
        // corridor's extents, 6 and 4, with 1 unit of slack.
        highest = std::fmax(highest, std::fabs(player->position.y - 20.0f));
    }
    // Without this lower bound a bird that never answered the stick would pass the wall checks
    // too.
    EXPECT_GT(widest, 1.0f) << "the stick steers";
    EXPECT_LT(widest, 6.0f + 1.0f);
    EXPECT_LT(highest, 4.0f + 1.0f);
    EXPECT_GT(player->m_flightStallTimer, -1.0f);
    EXPECT_FALSE(player->IsDead());
}

TEST_F(PteranodonFlight, TheAnimationFollowsTheClimbAndTheTurnOutsideTheChaseView)
{
    Flier({0.0f, 20.0f, 0.0f});
    struct Case {
        int32_t mode;
        float lateral;
        Vec3 velocity;
        int32_t state;
    };
    // The slope is the y part of the normalised velocity: 0.1 stays idle, 0.3 climbs, 0.5 is
    // medium and 0.8 full, and the same downward. So {0, -10, -10} has slope -0.707 and is medium,
    // not full. Turns show in modes 6 and 7 but not in 8, and only when the slope picks no climb
    // or dive.
    const Case cases[] = {
        {7, -1.5f, {0.0f, -0.5f, -0.866f}, Player::kPteranadonFlyDownMed},
        {8, 0.0f, {0.0f, 0.1f, -0.995f}, Player::kPteranadonIdle},
        {7, -1.5f, {0.0f, 0.0f, -1.0f}, Player::kPteranadonFlyLeft},
        {6, 1.5f, {0.0f, 0.0f, -1.0f}, Player::kPteranadonFlyRight},
        {8, 1.5f, {0.0f, 0.0f, -1.0f}, Player::kPteranadonIdle},
        {8, 0.0f, {0.0f, -0.8f, -0.6f}, Player::kPteranadonFlyDownFull},
        {8, 0.0f, {0.0f, -0.3f, -0.954f}, Player::kPteranadonFlyDown},
        {8, 0.0f, {0.0f, 0.3f, -0.954f}, Player::kPteranadonFlyUp},
        {8, 0.0f, {0.0f, 0.5f, -0.866f}, Player::kPteranadonFlyUpMed},
        {8, 0.0f, {0.0f, 0.8f, -0.6f}, Player::kPteranadonFlyUpFull},
        {8, 0.0f, {0.0f, 0.0f, 0.0f}, Player::kPteranadonIdle}, // at rest: d is 0
        {7, -1.0f, {0.0f, 0.0f, -1.0f}, Player::kPteranadonIdle}, // a turn is beyond 1
        {6, 1.0f, {0.0f, 0.0f, -1.0f}, Player::kPteranadonIdle},
        {8, 0.0f, {0.0f, -10.0f, -10.0f}, Player::kPteranadonFlyDownMed}, // d of the normalised velocity
        {6, 2.0f, {0.0f, 30.0f, -10.0f}, Player::kPteranadonFlyUpFull}, // the climb replaces the turn
    };
    for (const Case& c : cases) {
        // One bird runs through all the rows, so an idle row that follows a dive or a turn also
        // shows that the state goes back. The choice is called directly, with no frame between to
        // alter the velocity.
        player->m_flightCameraMode = c.mode;
        player->ChooseFlightAnimation(c.lateral, 0.0f, 1.0f, c.velocity);
        EXPECT_EQ(State(), c.state) << c.mode << " " << c.lateral << " " << c.velocity.y;
    }
    EXPECT_STREQ(Player::RiderAnimationFor(Player::kPteranadonFlyDownMed), "RiderFlyDownMed");
    EXPECT_STREQ(Player::RiderAnimationFor(Player::kPteranadonIdle), "RiderIdle");
}

TEST_F(PteranodonFlight, ABankHoldsItsAnimationAndJumpCyclesTheView)
{
    Flier({0.0f, 20.0f, 0.0f});
    player->OnBankLeftPressed(0.0f, 1.0f);
    EXPECT_EQ(State(), Player::kPteranadonEdgeLeft);
    EXPECT_EQ(player->m_bankRequest, 1);
    EXPECT_EQ(player->m_bankSide, 0);
    // Normalised, this slope is about -0.98, which would pick the full dive if the bank did not
    // hold its own animation.
    player->SetVelocity(Vec3{0.0f, -5.0f, -1.0f}); // a steep dive
    world.Step();
    EXPECT_EQ(State(), Player::kPteranadonEdgeLeft) << "no choice while the bank is held";
    player->OnBankReleased(0.0f);
    world.Step();
    EXPECT_NE(State(), Player::kPteranadonEdgeLeft);
    // Jump: 8, 6, 7, 8.
    std::vector<int32_t> modes;
    for (int i = 0; i < 3; ++i) {
        // The view changes on the press, not on the hold. The step with the pad at 0 below lets
        // the next pass count as a new press.
        world.Pad(0x4);
        world.Step();
        modes.push_back(player->m_flightCameraMode);
        world.Pad(0);
        world.Step();
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{6, 7, 8}));
    // No bank outside the flight states.
    player->SetMode0(Player::kDead);
    player->OnBankRightPressed(0.0f, 1.0f);
    // Still 0 from the left bank above; a right bank would have changed the side.
    EXPECT_EQ(player->m_bankSide, 0);
}

TEST_F(PteranodonFlight, CrashesHurtByTheirAngleAndTheStunLimitsThem)
{
    Flier({0.0f, 20.0f, 0.0f});
    struct Case {
        float a;
        float stun;
        float lost;
        float stunAfter;
    };
    // PT_WODAM 20, PT_WOSTN 3: head-on (0.45 < a < 1) 200 whatever the
    // stun; else half of PT_WODAM once the stun is over.
    const Case cases[] = {{0.7f, 0.0f, 200.0f, 0.0f}, {0.7f, 2.0f, 200.0f, 2.0f}, {1.0f, 0.0f, 10.0f, 3.0f},
        {0.2f, 0.0f, 10.0f, 3.0f}, {0.2f, 1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        // Health and stun are set afresh for each row, and 500 leaves the bird alive after the
        // largest loss of 200.
        player->SetHealth(500.0f, false, false);
        player->m_stunTimer = c.stun;
        player->m_flightCollisionNormal = Vec3{0.0f, 0.0f, 1.0f};
        // A unit velocity whose dot product with the normal (0, 0, 1) is -a. For a = 0.7 it is (0,
        // 0.714, -0.7), a head-on hit; a = 1 falls outside the open range and costs only 10.
        player->m_flightCollisionVelocity = Vec3{0.0f, std::sqrt(1.0f - c.a * c.a), -c.a};
        player->OnFlightWorldCollision();
        EXPECT_NEAR(player->GetHealth(), 500.0f - c.lost, 1e-3f) << c.a << " " << c.stun;
        EXPECT_EQ(player->m_stunTimer, c.stunAfter) << c.a << " " << c.stun;
        EXPECT_EQ(player->m_flight.diveBonus, 0.0f);
    }
    player->SetHealth(500.0f, false, false);
    player->m_stunTimer = 0.0f;
    // Hitting an actor costs half of ptAcdam, 5, and sets the stun to ptAcstn, 2. The second call
    // falls within that stun, so health stays at 495.
    player->OnFlightActorCollision();
    EXPECT_EQ(player->GetHealth(), 495.0f);
    EXPECT_EQ(player->m_stunTimer, 2.0f);
    player->OnFlightActorCollision();
    EXPECT_EQ(player->GetHealth(), 495.0f) << "stunned";
}

TEST_F(PteranodonFlight, AStallOfHalfASecondKillsEvenTheInvulnerable)
{
    Flier({0.0f, 20.0f, 0.0f});
    player->m_invulnerable = 1;
    // The stall is measured from this position, so the first check below already counts as
    // standing still. The checks are called directly, without a level update that would move the
    // bird.
    player->m_stallPosition = player->position;
    // 29 frames are 0.483 seconds, just short of the limit.
    for (int i = 0; i < 29; ++i)
        player->CheckFlightStall(1.0f / 60.0f);
    EXPECT_FALSE(player->IsDead()) << "not yet half a second";
    player->SetPosition(player->position + Vec3{0.1f, 0.0f, 0.0f});
    player->CheckFlightStall(1.0f / 60.0f);
    EXPECT_EQ(player->m_flightStallTimer, 0.0f) << "a move resets it";
    // The move above reset the timer, so the half second starts over. 31 frames make 0.517
    // seconds, which leaves a frame to spare for rounding in the summed frame times.
    for (int i = 0; i < 31; ++i)
        player->CheckFlightStall(1.0f / 60.0f);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(State(), Player::kDead);
}

TEST_F(PteranodonFlight, ABirdAtRestKeepsItsFrameAndAnOddSavedModeStartsTheChaseView)
{
    Flier({0.0f, 20.0f, 0.0f}, 3);
    EXPECT_EQ(player->m_flightCameraMode, 8);
    // The tuning's lowest speed of 0.5 would keep the bird moving, so it has to go to 0 along with
    // the flight speed and the velocity for the bird to be at rest.
    player->m_properties.ptFrsdmin = 0.0f;
    player->m_flightSpeed = 0.0f;
    // Marker values for the frame to keep. Working out a direction from a velocity of length 0
    // would divide by 0, which the NaN check below would catch.
    player->m_flight.moveBack = Vec3{0.0f, 0.0f, 1.0f};
    player->m_flight.diveBonus = 0.25f;
    player->SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
    world.Step();
    const PlayerFlightState& f = player->m_flight;
    EXPECT_EQ(f.moveBack.z, 1.0f);
    EXPECT_EQ(f.diveBonus, 0.25f) << "q is 0 at rest";
    EXPECT_FALSE(std::isnan(player->position.x));
    EXPECT_EQ(State(), Player::kPteranadonIdle);
}

TEST_F(PteranodonFlight, ADiveBuildsTheBonusAndTurningBackOnALoopHurts)
{
    Flier({0.0f, 20.0f, 0.0f});
    player->SetVelocity(Vec3{0.0f, -3.0f, -1.0f});
    world.Step();
    EXPECT_GT(player->m_flight.diveBonus, 0.0f);
    EXPECT_EQ(player->m_contrailsOn, 1);
    player->SetVelocity(Vec3{0.0f, 3.0f, -1.0f});
    // The velocity is set again before each step because the frame changes it. The loop ends as
    // soon as the climb has brought the bonus below 0, and after 30 frames at the latest, so a
    // bonus that never falls fails the check instead of hanging.
    for (int i = 0; i < 30 && player->m_flight.diveBonus >= 0.0f; ++i) {
        player->SetVelocity(Vec3{0.0f, 3.0f, -1.0f});
        world.Step();
    }
    EXPECT_LT(player->m_flight.diveBonus, 0.0f);
    EXPECT_EQ(player->m_contrailsOn, 0);

    AddPath(50.0f, 50.0f, 1, 0);
    PlayerWorld& w = world;
    player->SetHealth(100.0f, false, false);
    // The bird started before this path was added, so its own list lacks it. FlightPath is a
    // separate base beside Path, hence the dynamic_cast across the two.
    player->m_flightPaths.push_back(
        dynamic_cast<const FlightPath*>(w.level->GetPaths()[w.level->GetPaths().Count() - 1]));
    // Heading back along +z against the path.
    player->m_flight.orientation.SetRotationXYZ(Vec3{0.0f, 3.14159265f, 0.0f});
    player->SetVelocity(Vec3{0.0f, 0.0f, 1.0f});
    player->UpdateFlight(1.0f / 60.0f);
    // The path has ptp180 set to 1, and turning back on it costs the whole of ptWodam: 100 - 20.
    EXPECT_EQ(player->GetHealth(), 80.0f);
}

} // namespace

TEST_F(PteranodonFlight, TheFireStatesFireTheFlightWeapons)
{
    AddPath(10.0f, 8.0f);
    Flier({0.0f, 20.0f, -50.0f});
    FlightLockOnDisplay* weapons = player->m_lockOnDisplay;
    ASSERT_NE(weapons, nullptr);
    ASSERT_EQ(weapons->m_missileCount, 3);
    const int32_t side = weapons->m_gunSide;
    // Any value but 0 will do: entering the state has to set the timer back. Entering it is also
    // what fires, as no frame is stepped in this test.
    player->m_gunTimer = 5.0f;
    player->SetMode0(Player::kPteranadonFireGun);
    EXPECT_EQ(player->m_gunTimer, 0.0f);
    EXPECT_NE(weapons->m_gunSide, side) << "the other gun fired";
    player->SetMode0(Player::kPteranadonFireMissile);
    EXPECT_EQ(weapons->m_missileCount, 2);
    EXPECT_EQ(player->m_missileTimer, 0.0f);
}

TEST_F(PteranodonFlight, TheRiderSitsOnItsSeatAndTakesEveryPoseTheFlightSets)
{
    // A soldier rider on the bird's hot point "Seat", 1 up and 0.5 back.
    Tools::ActorTypeDescription rider;
    rider.name = "$/types/rider.atr";
    rider.code = "RiderAI";
    // The folder is the game's data path, so the file written as types/rider.atr is the one named
    // $/types/rider.atr.
    world.dir.Write("types/rider.atr", Tools::ActorTypeText({rider}));
    Tools::ActorTypeDescription bird;
    bird.name = "$/types/bird.atr";
    bird.code = "Player";
    bird.hotPoints = {{"Seat", 0, {0.0f, 1.0f, 0.5f}}};
    world.dir.Write("types/bird.atr", Tools::ActorTypeText({bird}));
    auto* made = KindCast<Player>(Level::CreateActorFromTypeFile(world.level, "player", bird.name.c_str()));
    ASSERT_NE(made, nullptr);
    AddPath(50.0f, 50.0f);
    // A tuning passed to Flier replaces the default one, so this one calls FlightTuning itself.
    // The rider's name and seat are then in the properties before the player's set-up makes the
    // rider.
    Flier({0.0f, 20.0f, -50.0f}, 8, made, [](PlayerProperties& k) {
        FlightTuning(k);
        k.riderName = String("$/types/rider.atr");
        k.riderPoint = String("Seat");
    });
    RiderAI* seated = AsRiderAI(player->m_rider.Get());
    ASSERT_NE(seated, nullptr);
    EXPECT_STREQ(seated->GetName(), "PteranadonRider");
    EXPECT_EQ(seated->GetMount(), player) << "seated through its own riding";
    EXPECT_STREQ(seated->GetCurrentBehaviourName(), "Mounted");

    // Diving: after each frame's draw the rider is on the seat in the pose of
    // the bird's state, whatever its riding behaviour asks.
    for (int i = 0; i < 20; ++i) {
        // Set again each frame to hold the slope at -0.707, the medium dive, whatever the flight
        // did to the velocity in the frame before.
        player->SetVelocity(Vec3{0.0f, -1.0f, -1.0f});
        world.Step();
        player->Draw();
        Matrix seat;
        player->GetHotPointMatrix(player->m_riderPoint, seat);
        // The translation is the matrix's fourth row.
        const Vec3 at{seat.m[3][0], seat.m[3][1], seat.m[3][2]};
        ASSERT_NEAR((seated->position - at).Length(), 0.0f, 1e-3f) << "frame " << i;
        // The seat is 1 up and 0.5 back, so its distance from the bird is the root of 1 + 0.25,
        // about 1.118, whichever way the bird is turned.
        EXPECT_NEAR((seated->position - player->position).Length(), std::sqrt(1.25f), 1e-3f);
        EXPECT_STREQ(seated->GetModeName(), "RiderFlyDownMed") << "frame " << i;
    }
    // Each pose the flight chooses holds through the rider's own frame.
    const struct {
        int32_t mode;
        float lateral;
        Vec3 velocity;
    } choices[] = {{8, 0.0f, {0.0f, 0.8f, -0.6f}}, {7, -1.5f, {0.0f, 0.0f, -1.0f}}, {8, 0.0f, {0.0f, 0.0f, -1.0f}}};
    for (const auto& c : choices) {
        player->m_flightCameraMode = c.mode;
        player->ChooseFlightAnimation(c.lateral, 0.0f, 1.0f, c.velocity);
        // Only the rider is updated: a level update would let the bird choose again and hide a
        // pose that the rider's own behaviour had replaced.
        seated->Update(1.0f / 60.0f);
        EXPECT_STREQ(seated->GetModeName(), Player::RiderAnimationFor(State())) << c.velocity.y;
    }
    EXPECT_STREQ(seated->GetModeName(), "RiderIdle");

    // A pose is set over any state the rider is in, a higher one too.
    seated->SetModeByName0("Damaged");
    player->OnBankLeftPressed(0.0f, 1.0f);
    EXPECT_STREQ(seated->GetModeName(), "RiderEdgeLeft");
}

TEST_F(PteranodonFlight, TheReticlesMarkTheWayAheadUnlessACinemaRunsOrTheBirdIsDead)
{
    AddPath(10.0f, 8.0f);
    Flier({0.0f, 20.0f, -50.0f});
    Hud* hud = player->GetHud();
    ASSERT_NE(hud, nullptr);
    CScreenSprite* near = player->m_reticles[0];
    CScreenSprite* far = player->m_reticles[1];
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(near->GetFrameCount(), 1);
    EXPECT_EQ(near->currentFrame, 0);
    EXPECT_EQ(far->hotPoint, CScreenSprite::kCentre);
    for (int i = 0; i < 20; ++i)
        world.Step();
    EXPECT_EQ(near->visible, 1);
    EXPECT_EQ(far->visible, 1);
    // Each reticle stands where its point, 30 and 220 units along the
    // flight, meets the screen (this frame's view and move).
    const Vec3 ahead = player->m_flight.moveBack * -1.0f;
    ASSERT_GT(ahead.Length(), 0.5f);
    CameraView* view = player->GetView();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    view->GetViewport(&left, &top, &right, &bottom);
    const float distances[2] = {30.0f, 220.0f};
    for (int i = 0; i < 2; ++i) {
        Vec3 screen;
        view->ProjectToScreen(CameraView::kWorld, player->position + ahead * distances[i], &screen);
        // Reticle positions are fractions of the viewport, not pixels: in a viewport from 0 to
        // 640, a screen x of 320 would be 0.5.
        EXPECT_FLOAT_EQ(player->m_reticles[i]->x, (screen.x - float(left)) / float(right - left)) << i;
        EXPECT_FLOAT_EQ(player->m_reticles[i]->y, (screen.y - float(top)) / float(bottom - top)) << i;
    }

    // The flag is program-wide, and the reticles follow it only when a frame runs, so each change
    // is followed by a step.
    PlayerGame::SetCinemaRunning(true);
    world.Step();
    EXPECT_EQ(near->visible, 0);
    EXPECT_EQ(far->visible, 0);
    PlayerGame::SetCinemaRunning(false);
    world.Step();
    EXPECT_EQ(near->visible, 1);
    player->SetMode0(Player::kDead);
    world.Step();
    EXPECT_EQ(far->visible, 0);

    // Destroy takes them off the HUD before the HUD goes.
    const int32_t sprites = hud->GetSpriteCount();
    player->Destroy();
    EXPECT_EQ(hud->GetSpriteCount(), sprites - 2);
    EXPECT_EQ(player->m_reticles[0], nullptr);
}

TEST_F(PteranodonFlight, AWalkerHasNoReticles)
{
    // Made without FlightTuning, so its type is not kFlying.
    Player* walker = world.AddPlayer({0.0f, 0.2f, 0.0f});
    EXPECT_EQ(walker->m_reticles[0], nullptr);
    EXPECT_EQ(walker->m_reticles[1], nullptr);
}

TEST_F(PteranodonFlight, TheLookStickSteersByTheSpeedAndSmallTurnsAreHalved)
{
    Flier({0.0f, 20.0f, 0.0f});
    const struct {
        // The input is the difference of the opposite sticks times speed / 60, and the lateral
        // part is tested against 0.526 only after that scaling. At speed 120 a right of 0.3
        // becomes 0.6, over the limit, and is squared to 0.36. The vertical part is scaled but
        // never halved or squared: (0.5 - 0.25) x 2 = 0.5.
        float speed, up, down, left, right;
        float lateral, vertical;
    } cases[] = {
        {60.0f, 0.7f, 0.0f, 0.0f, 0.5f, 0.25f, 0.7f}, // below 0.526: halved
        {60.0f, 0.0f, 0.4f, 0.3f, 0.0f, -0.15f, -0.4f},
        {60.0f, 0.0f, 0.0f, 0.0f, 0.526f, 0.526f * 0.526f, 0.0f}, // at 0.526: squared
        {60.0f, 0.0f, 0.0f, 0.8f, 0.0f, -0.64f, 0.0f}, // the square keeps the sign
        {120.0f, 0.5f, 0.25f, 0.0f, 0.3f, 0.36f, 0.5f}, // twice the speed, twice the steering
        {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, // at rest nothing steers
    };
    for (const auto& c : cases) {
        player->m_flight.velocity = Vec3{0.0f, 0.0f, -c.speed};
        player->m_lookInput[Player::kLookUp] = c.up;
        player->m_lookInput[Player::kLookDown] = c.down;
        player->m_lookInput[Player::kLookLeft] = c.left;
        player->m_lookInput[Player::kLookRight] = c.right;
        player->UpdateFlightInput(0.01f);
        EXPECT_NEAR(player->m_processedInput[0], c.lateral, 1e-5f) << c.speed << " " << c.left << " " << c.right;
        EXPECT_NEAR(player->m_processedInput[1], c.vertical, 1e-5f) << c.speed << " " << c.up << " " << c.down;
    }
}

TEST_F(PteranodonFlight, EachWallSteersSlowsAndStopsTheBirdByItsDistance)
{
    Flier({0.0f, 20.0f, 0.0f});
    Player& p = *player;
    PlayerFlightState& f = p.m_flight;
    // No path was added, so the corridor is written by hand: 20 units to each wall, with its axes
    // along the world's x and y.
    f.corridorRight = Vec3{1.0f, 0.0f, 0.0f};
    f.corridorUp = Vec3{0.0f, 1.0f, 0.0f};
    f.crossValues[0] = f.crossValues[1] = 20.0f;
    p.m_loopWaveCos = std::cos(30.0f * 0.017453292f);
    // The vertical walls: accelerations 40 (60 at a held edge), dt 0.1.
    const struct {
        // Rows give the offset from the centre, the steering, the speed the stick has built up and
        // the velocity toward the wall. Steering comes first, then the wall: at -15 a steer of
        // -0.5 makes -0.5 x 40 x 0.1 = -2, which the floor 5 units away quarters to -0.5. At 19.5
        // the cut would be 10 / 0.5 = 20, more than the 10 there is, so the velocity stops at 0.
        float offset, steer, speed, toward;
        int32_t edge;
        float speedAfter, towardAfter;
    } vertical[] = {
        {0.0f, 0.5f, 0.0f, 10.0f, 0, 2.0f, 10.0f}, // far from both walls: steered
        {0.0f, 0.5f, 0.0f, 10.0f, 1, 3.0f, 10.0f}, // at a held edge
        {0.0f, 0.0005f, 1.0f, 0.0f, 0, 1.0f, 0.0f}, // inside the dead zone
        {15.0f, 0.0f, 2.0f, 10.0f, 0, 0.5f, 8.0f}, // 5 below the ceiling: quartered, cut by 10 / 5
        {15.0f, 0.0f, -2.0f, -10.0f, 0, -2.0f, -10.0f}, // leaving the ceiling: untouched
        {19.5f, 0.0f, 2.0f, 10.0f, 0, 0.5f, 0.0f}, // closer than 1: stopped, not thrown back
        {20.0f, 0.5f, 2.0f, 10.0f, 0, 1.0f, 0.0f}, // at the ceiling: halved, not steered, stopped
        {25.0f, 0.0f, 2.0f, 10.0f, 0, 1.0f, 0.0f}, // beyond it
        {-15.0f, 0.0f, -2.0f, -10.0f, 0, -0.5f, -8.0f}, // the floor, mirrored
        {-15.0f, -0.5f, 0.0f, 0.0f, 0, -0.5f, 0.0f}, // steered down, then quartered near the floor
        {-20.0f, 0.0f, -2.0f, -10.0f, 0, -1.0f, 0.0f},
    };
    for (const auto& c : vertical) {
        f.corridorOffset = Vec3{0.0f, c.offset, 0.0f};
        f.verticalSpeed = c.speed;
        f.lateralSpeed = 0.0f;
        f.velocity = Vec3{0.0f, c.toward, -30.0f};
        // No lateral input or speed, so only the vertical walls act on the result.
        p.m_processedInput[0] = 0.0f;
        p.m_processedInput[1] = c.steer;
        p.m_bankRequest = c.edge;
        p.UpdateFlightPhysics(0.1f, 0);
        EXPECT_NEAR(f.verticalSpeed, c.speedAfter, 1e-5f) << "offset " << c.offset << ", steer " << c.steer;
        EXPECT_NEAR(f.velocity.y, c.towardAfter, 1e-5f) << "offset " << c.offset << ", steer " << c.steer;
        EXPECT_EQ(f.velocity.z, -30.0f);
    }
    // The lateral walls: accelerations 40, 60 at a held edge, a fifth of it
    // steering away from the held side; on a loop a turn into the side the
    // bird already heads toward (within 30 degrees) is damped.
    const struct {
        // At a held edge, steering toward it gives 0.5 x 60 x 0.1 = 3, and away from it a fifth of
        // that, 0.6. Side 0 is the left edge and 1 the right.
        float steer;
        int32_t edge, side, loop;
        Vec3 heading;
        float speedAfter;
    } lateral[] = {
        {0.5f, 0, 0, 0, {0.0f, 0.0f, -1.0f}, 1.0f + 2.0f},
        {-0.5f, 0, 0, 0, {0.0f, 0.0f, -1.0f}, 1.0f - 2.0f},
        {0.5f, 1, 0, 0, {0.0f, 0.0f, -1.0f}, 1.0f + 0.6f}, // right, away from the left edge
        {-0.5f, 1, 0, 0, {0.0f, 0.0f, -1.0f}, 1.0f - 3.0f}, // left, toward it
        {-0.5f, 1, 1, 0, {0.0f, 0.0f, -1.0f}, 1.0f - 0.6f}, // left, away from the right edge
        {0.5f, 0, 0, 1, {0.0f, 0.0f, -1.0f}, 1.0f + 2.0f}, // a loop, heading ahead
        {0.5f, 0, 0, 1, {1.0f, 0.0f, -0.5f}, 0.85f}, // heading right, steering right
        {-0.5f, 0, 0, 1, {1.0f, 0.0f, -0.5f}, 1.0f - 2.0f}, // heading right, steering left
        {-0.5f, 0, 0, 1, {-1.0f, 0.0f, -0.1f}, 0.85f},
    };
    for (const auto& c : lateral) {
        f.corridorOffset = Vec3{0.0f, 0.0f, 0.0f};
        f.verticalSpeed = 0.0f;
        f.lateralSpeed = 1.0f;
        // Scaled down to a tenth, so the angle has to come from the direction and not the raw
        // velocity. (1, 0, -0.5) is 26.6 degrees from the right, inside the 30, although its x
        // here is only 0.1.
        f.velocity = c.heading * 0.1f;
        p.m_processedInput[0] = c.steer;
        p.m_processedInput[1] = 0.0f;
        p.m_bankRequest = c.edge;
        p.m_bankSide = c.side;
        p.UpdateFlightPhysics(0.1f, c.loop);
        EXPECT_NEAR(f.lateralSpeed, c.speedAfter, 1e-5f)
            << "steer " << c.steer << ", edge " << c.edge << ", side " << c.side << ", loop " << c.loop;
    }
}

TEST_F(PteranodonFlight, TheDiveBonusIsBlendedThenMovedTowardItsTargetByTheSlope)
{
    Flier({0.0f, 20.0f, 0.0f});
    PlayerProperties& k = player->Properties();
    // All six differ, so mixing up a climb value with a dive value, or an amount with a speed,
    // changes a result.
    k.ptFrfgupbln = 0.5f;
    k.ptFrfgdnbln = 2.0f;
    k.ptFrfgupamnt = 3.0f;
    k.ptFrfgdnamnt = 5.0f;
    k.ptFrfgupspd = 4.0f;
    k.ptFrfgdnspd = 6.0f;
    // Diving at a slope of 0.6 (q squared 0.36): toward 1.8 at 2.16 a
    // second; climbing: toward -1.08 at 1.44 a second.
    const struct {
        // The velocities are 3-4-5 triangles, so q is exactly 0.6. In a dive the target is 0.36 x
        // 5 = 1.8 and the rate 0.36 x 6 = 2.16. A bonus of the other sign is first scaled: from 2,
        // a climb gives 2 x 0.1 x 0.5 = 0.1 and then takes off 0.144. From 1.79 a full step would
        // reach 2.006, so it stops at 1.8.
        Vec3 velocity;
        float dt, before, after;
    } cases[] = {
        {{0.0f, -3.0f, -4.0f}, 0.1f, 0.0f, 0.216f},
        {{0.0f, -3.0f, -4.0f}, 0.1f, -1.0f, -0.2f + 0.216f}, // a climb's bonus blended by dt x 2 first
        {{0.0f, -3.0f, -4.0f}, 0.1f, 1.79f, 1.8f}, // no overshoot
        {{0.0f, -3.0f, -4.0f}, 0.1f, 2.5f, 2.5f - 0.216f}, // above the target it falls
        {{0.0f, -3.0f, -4.0f}, 0.0f, 0.0f, 0.0216f}, // no frame time counts as 0.01
        {{0.0f, 3.0f, -4.0f}, 0.1f, 0.0f, -0.144f},
        {{0.0f, 3.0f, -4.0f}, 0.1f, 2.0f, 0.1f - 0.144f}, // a dive's bonus blended by dt x 0.5 first
        {{0.0f, 3.0f, -4.0f}, 0.1f, -0.5f, -0.644f},
        {{0.0f, 0.0f, -5.0f}, 0.1f, 0.7f, 0.7f}, // level: kept
    };
    for (const auto& c : cases) {
        player->m_flight.diveBonus = c.before;
        player->SetVelocity(c.velocity);
        // Called directly rather than through Step, so nothing else changes the velocity between
        // setting it and using it.
        player->UpdateFlight(c.dt);
        EXPECT_NEAR(player->m_flight.diveBonus, c.after, 1e-5f)
            << "velocity y " << c.velocity.y << ", dt " << c.dt << ", from " << c.before;
    }
}

TEST_F(PteranodonFlight, AStunnedBirdBlinksOnItsOddSecondsAndDoesNotBounce)
{
    Flier({0.0f, 20.0f, 0.0f});
    PhysicsBody* body = player->GetPhysicsBody();
    ASSERT_NE(body, nullptr);
    player->m_savedElasticity = 0.3f;
    // The stun counts down 8 a second: hidden while its whole part is odd.
    const struct {
        // Each update takes off 8 x 0.1 = 0.8, and the whole part of what is left decides the
        // blink: 3 leaves 2.2, shown; 2 leaves 1.2, hidden. The elasticity goes by the stun before
        // the update, so 0.05 still gives 0 although the timer ends below 0.
        float stun;
        float stunAfter;
        bool visible;
        float elasticity;
    } cases[] = {
        {3.0f, 2.2f, true, 0.0f},
        {2.0f, 1.2f, false, 0.0f},
        {1.5f, 0.7f, true, 0.0f},
        {0.05f, -0.75f, true, 0.0f}, // run out: shown, and the next frame ends it
        {0.0f, 0.0f, true, 0.3f},
        {-0.75f, 0.0f, true, 0.3f},
    };
    for (const auto& c : cases) {
        player->m_stunTimer = c.stun;
        // Visibility starts as the opposite of what is expected, and the elasticity at 0.5, which
        // no row expects, so the update has to write both for a row to pass.
        player->SetVisible(!c.visible);
        body->elasticity = 0.5f;
        player->SetVelocity(Vec3{0.0f, 0.0f, -5.0f});
        player->UpdateFlight(0.1f);
        EXPECT_NEAR(player->m_stunTimer, c.stunAfter, 1e-5f) << "stun " << c.stun;
        EXPECT_EQ(player->IsVisible(), c.visible) << "stun " << c.stun;
        EXPECT_EQ(body->elasticity, c.elasticity) << "stun " << c.stun;
    }
}
