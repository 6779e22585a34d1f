// The pteranodon's weapons: the lock search ahead of the flight path (the
// main lock, the mini locks and their limit), its end without missiles in
// single player, the guns' alternating points, the missiles' count, the
// rocket's owner record and trail, and its straight flight without a lock.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Flight/FlightGun.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Flight/FlightMissiles.h"
#include "Game/Weapons/Missiles/RocketPteranadon.h"
#include "../../Shell/Rules/MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "../WeaponEffects.h"
#include "tools/ActorTypeWriter.h"

namespace {

using MatchTest::Match;

// A target at the angle (degrees, right of the flight along +z) and distance.
DMPlayer* TargetAt(Match& match, float degrees, float distance, int32_t lockValue = 1)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    DMPlayer* target = match.AddPlayer("target", {std::sin(radians) * distance, 0.0f, std::cos(radians) * distance});
    target->m_lTarg = lockValue;
    target->SetVisible(true);  // a player's own body is hidden; a target is seen
    return target;
}

struct Flight {
    Flight()
    {
        pilot = match.AddPlayer("pilot", {0.0f, 0.0f, 0.0f});
        weapons = new FlightLockOnDisplay(pilot);
        weapons->m_missileCount = 4;
    }
    ~Flight() { delete weapons; }
    void Fly(const Vec3& velocity)
    {
        if (PhysicsBody* body = pilot->GetPhysicsBody())
            body->velocity = velocity;
    }

    Match match;
    DMPlayer* pilot = nullptr;
    FlightLockOnDisplay* weapons = nullptr;
};

TEST(FlightWeapons, TheLockFallsOnTheTargetAheadAndTheOthersGetMiniLocks)
{
    Flight f;
    ASSERT_NE(f.pilot->GetPhysicsBody(), nullptr);
    DMPlayer* near = TargetAt(f.match, 2.0f, 50.0f);
    DMPlayer* later = TargetAt(f.match, -3.0f, 55.0f);
    DMPlayer* aside = TargetAt(f.match, 15.0f, 40.0f);
    TargetAt(f.match, 40.0f, 40.0f);
    TargetAt(f.match, 0.0f, 600.0f);
    DMPlayer* plain = TargetAt(f.match, 1.0f, 30.0f, 0);
    (void)plain;
    f.weapons->Update(0.1f);
    EXPECT_EQ(f.weapons->GetLockTarget(), nullptr) << "standing still: no search";
    f.Fly({0.0f, 0.0f, 10.0f});
    f.weapons->Update(0.1f);
    // Walked newest first: the near one, met last, is within 10 of the later
    // one's distance and takes the lock over; the later one stays unmarked.
    EXPECT_EQ(f.weapons->GetLockTarget(), near);
    (void)later;
    (void)aside;
    EXPECT_EQ(f.weapons->GetMiniLocksUsed(), 1) << "only the one within 25 degrees is marked";
    EXPECT_EQ(f.weapons->m_mainLock->visible, 1);
}

// Within 7 degrees, an actor met later takes the lock over when it is less
// than 10 farther than the best so far: not always the nearest. (Walked
// newest first: the second added is met first.)
TEST(FlightWeapons, ALaterActorLessThanTenFartherTakesTheLockOver)
{
    struct Case {
        float older, newer;
        bool olderLocked;
    };
    for (const Case& c : {Case {55.0f, 50.0f, true}, Case {50.0f, 55.0f, true}, Case {70.0f, 50.0f, false}}) {
        Flight f;
        DMPlayer* older = TargetAt(f.match, 2.0f, c.older);
        DMPlayer* newer = TargetAt(f.match, -3.0f, c.newer);
        f.Fly({0.0f, 0.0f, 10.0f});
        f.weapons->Update(0.1f);
        EXPECT_EQ(f.weapons->GetLockTarget(), c.olderLocked ? older : newer) << c.older << " " << c.newer;
    }
}

// The search reaches 500 units: a target dead ahead just inside is locked,
// one just past it is neither locked nor marked.
TEST(FlightWeapons, TheSearchReachesFiveHundredUnits)
{
    for (const float distance : {499.0f, 501.0f}) {
        SCOPED_TRACE(distance);
        Flight f;
        DMPlayer* target = TargetAt(f.match, 0.0f, distance);
        f.Fly({0.0f, 0.0f, 10.0f});
        f.weapons->Update(0.1f);
        EXPECT_EQ(f.weapons->GetLockTarget(), distance < 500.0f ? target : nullptr);
        EXPECT_EQ(f.weapons->GetMiniLocksUsed(), 0);
    }
}

TEST(FlightWeapons, AtMostTwentyFiveMiniLocksAndNoneWithoutMissilesInSinglePlayer)
{
    Flight f;
    for (int i = 0; i < 27; ++i)
        TargetAt(f.match, 12.0f + 0.3f * float(i), 30.0f + float(i));
    f.Fly({0.0f, 0.0f, 10.0f});
    f.weapons->Update(0.1f);
    EXPECT_EQ(f.weapons->GetMiniLocksUsed(), 25);
    f.weapons->m_missileCount = 0;
    f.weapons->Update(0.1f);
    EXPECT_EQ(f.weapons->GetMiniLocksUsed(), 0);
    f.match.Install(new ClassicDeathmatchMode);
    f.weapons->Update(0.1f);
    EXPECT_EQ(f.weapons->GetMiniLocksUsed(), 25) << "a multiplayer match goes on";
}

TEST(FlightWeapons, TheGunsAlternateAndTheMissilesCountDown)
{
    Flight f;
    FlightGun::Fire(*f.weapons);
    EXPECT_EQ(f.weapons->m_gunSide, 1);
    FlightGun::Fire(*f.weapons);
    EXPECT_EQ(f.weapons->m_gunSide, 0);
    FlightMissiles::Fire(*f.weapons);
    EXPECT_EQ(f.weapons->m_missileCount, 3);
    f.pilot->SetHealth(0.0f, false, false);
    FlightGun::Fire(*f.weapons);
    FlightMissiles::Fire(*f.weapons);
    EXPECT_EQ(f.weapons->m_gunSide, 0) << "no health: no shot";
    EXPECT_EQ(f.weapons->m_missileCount, 3);
    f.pilot->SetHealth(100.0f, false, false);
    f.weapons->m_missileCount = 0;
    FlightMissiles::Fire(*f.weapons);
    EXPECT_EQ(f.weapons->m_missileCount, 0);
}

TEST(FlightWeapons, TheRocketCarriesThePilotsOwnerRecordAndItsTrailIsThePilots)
{
    Flight f;
    WeaponTest::EffectScope scope;
    Tools::ActorTypeDescription rocketType;
    rocketType.name = FlightMissiles::kRocketFile;
    rocketType.code = "RocketPteranadon";
    f.match.dir.Write("Data/Actors/Users/Pell/RocketPteranadon/RocketPteranadon.atr",
        Tools::ActorTypeText({rocketType}));
    DMPlayer* wing = f.match.AddPlayer("wing", {20.0f, 0.0f, 0.0f});
    for (Actor* record : std::initializer_list<Actor*> {nullptr, wing}) {
        f.pilot->Actor::SetOwner(record);
        f.weapons->m_missileCount = 1;
        FlightMissiles::Fire(*f.weapons);
        auto* rocket = AsRocketPteranadon(f.match.level->FindActorByName("PteranadonRocket"));
        ASSERT_NE(rocket, nullptr);
        EXPECT_EQ(rocket->extras ? rocket->extras->owner : nullptr, record) << "the pilot's own record";
        EXPECT_EQ(rocket->launcher.Get(), f.pilot);
        rocket->Update(0.1f);
        ASSERT_FALSE(scope.effects.made.empty());
        EXPECT_EQ(scope.effects.names.back(), RocketPteranadon::kTrailEffect);
        EXPECT_EQ(scope.effects.made.back()->m_sourceActor, f.pilot) << "handed to the pilot's group";
        rocket->Destroy();
        f.match.Flush();
    }
}

TEST(FlightWeapons, ARocketWithoutALockFliesStraightAndTurnsOntoItsTarget)
{
    Flight f;
    f.pilot->Properties().ptWeamsspd = 20.0f;
    auto* rocket = new RocketPteranadon("PteranadonRocket", "RocketPteranadon", nullptr);
    rocket->launcher.Set(f.pilot);
    rocket->direction = {1.0f, 0.0f, 0.0f};
    rocket->SetPosition({0.0f, 5.0f, 0.0f});
    Level::AddAndInitialiseActor(f.match.level, rocket, nullptr);
    EXPECT_EQ(rocket->updateOrder, -128);
    rocket->Update(0.1f);
    EXPECT_EQ(rocket->launched, 1);
    EXPECT_FLOAT_EQ(rocket->speed, 20.0f);
    rocket->Update(0.1f);
    EXPECT_FLOAT_EQ(rocket->motionRequest.x, 2.0f);
    EXPECT_FLOAT_EQ(rocket->motionRequest.z, 0.0f);
    DMPlayer* target = f.match.AddPlayer("target", {0.0f, 5.0f, 10.0f});
    rocket->target.Set(target);
    rocket->Update(0.1f);
    EXPECT_GT(rocket->direction.z, 0.9f) << "turned at once";
    target->SetHealth(0.0f, false, false);
    rocket->Update(0.1f);
    EXPECT_EQ(rocket->target.Get(), nullptr) << "a dead target is let go";
}

} // namespace
