// The empathy blast: where it starts, how it homes, whom it hurts, and its
// end when its source or its target is missing or dead.
#include <gtest/gtest.h>

#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Weapons/Missiles/EmpathyBlast.h"
#include "../../Shell/Rules/MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;

EmpathyBlast* Release(Match& match, Actor* from, Actor* at, float damage)
{
    auto* blast = new EmpathyBlast("EmpathyBlast", "EmpathyBlast", nullptr);
    blast->speed = 120.0f;
    blast->Aim(from, at, -1, damage);
    Level::AddAndInitialiseActor(match.level, blast, nullptr);
    return blast;
}

TEST(EmpathyBlast, ItStartsAboveItsSourceAndHomesOnTheTarget)
{
    Match match;
    match.Install(new ClassicDeathmatchMode);  // players are hurt only while a match runs
    DMPlayer* victim = match.AddPlayer("victim", {0.0f, 0.0f, 0.0f});
    DMPlayer* attacker = match.AddPlayer("attacker", {0.0f, 1.5f, 20.0f});
    EmpathyBlast* blast = Release(match, victim, attacker, 30.0f);
    EXPECT_FLOAT_EQ(blast->position.y, 1.5f);
    EXPECT_FLOAT_EQ(blast->position.z, 2.0f);
    const float before = blast->DistanceSquaredTo(attacker->position);
    match.Frame(0.1f);
    EXPECT_LT(blast->DistanceSquaredTo(attacker->position), before) << "aimed at the position without a neck";
    // Only the target is hurt, by the damage taken.
    blast->OnTouched(victim, nullptr);
    EXPECT_FLOAT_EQ(victim->GetHealth(), 100.0f);
    blast->OnTouched(attacker, nullptr);
    EXPECT_FLOAT_EQ(attacker->GetHealth(), 70.0f);
}

TEST(EmpathyBlast, WithoutASourceOrALivingTargetItEnds)
{
    Match match;
    DMPlayer* victim = match.AddPlayer("victim", {0.0f, 0.0f, 0.0f});
    DMPlayer* attacker = match.AddPlayer("attacker", {0.0f, 0.0f, 20.0f});
    EXPECT_TRUE(Release(match, nullptr, attacker, 5.0f)->deletePending);
    EXPECT_TRUE(Release(match, victim, nullptr, 5.0f)->deletePending);
    EmpathyBlast* blast = Release(match, victim, attacker, 5.0f);
    match.Frame(0.1f);
    ASSERT_TRUE(blast->IsAlive());
    attacker->SetHealth(0.0f, false, false);
    match.Frame(0.1f);
    EXPECT_FALSE(blast->IsAlive()) << "its target died on the way: it dies in the same frame";
    // The target leaving the level does the same.
    EmpathyBlast* second = Release(match, attacker, victim, 5.0f);
    victim->Destroy();
    match.Flush();
    match.Frame(0.1f);
    EXPECT_EQ(second->GetTarget(), nullptr);
    EXPECT_FALSE(second->IsAlive());
}

// A plain actor by its identity, and still told apart.
TEST(EmpathyBlast, ItUsesTheActorRootsIdentity)
{
    EmpathyBlast blast("EmpathyBlast", "EmpathyBlast", nullptr);
    EXPECT_EQ(blast.GetClassInfo(), &Actor::s_classInfo);
    EXPECT_EQ(AsEmpathyBlast(&blast), &blast);
    GamePlainActor plain("plain", "GamePlainActor", nullptr);
    EXPECT_EQ(AsEmpathyBlast(&plain), nullptr);
}

} // namespace
