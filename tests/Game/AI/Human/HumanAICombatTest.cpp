// How a soldier fights: attack or cover by the weights, the critical cover
// choice, the cover search among markers, the squat pop-out's shot count,
// evade chances, call-outs, surrender, and the followers and teleport
// without what they need.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Math/Random.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "HumanAITestSupport.h"
#include "Shared/World/Core/Actor/ActorModeState.h"

using AITest::Creature;
using GameTest::World;
using HumanTest::CoverMarker;

namespace {

// A soldier at the origin facing -z with a target 20 ahead.
struct Squad {
    Squad()
        : ground(AITest::Ground())
        , world(&ground)
    {
        // The radius of 5 is what the cover search tests measure against: a marker at (3, 0, -4)
        // lies exactly on it, since 9 + 16 is 5 squared, and one at (0, 0, -6) lies outside.
        soldier = Creature<HumanAI>(world, { 0, 0, 0 }, [](HumanAI& s) { s.m_coverRadius = 5.0f; });
        target = Creature(world, { 0, 0, -20 });
        target->ForceBehaviour(EnemyAI::kDoNothing);
        soldier->SetTarget(target);
    }
    // Must stay declared before world. Members are constructed in this order and destroyed in
    // reverse, so the ground exists when world is given its address and is still there when world
    // is destroyed.
    Tools::StaticGeometryWriter ground;
    World world;
    HumanAI* soldier;
    EnemyAI* target;
};

// An EnemyAI that counts the noises it hears.
class Listener : public EnemyAI {
public:
    Listener()
        : EnemyAI("listener", "EnemyAI", "")
    {
    }
    // The loudness is stored before the base class sees the noise, so a noise is counted whatever
    // the base then makes of it. The base's answer is passed on unchanged, which leaves the
    // behaviour that of an ordinary EnemyAI.
    int32_t OnNoise(Actor* source, const NoiseRecord& noise) override
    {
        loudness.push_back(noise.loudness);
        return EnemyAI::OnNoise(source, noise);
    }
    // One entry per call, in order of arrival. Comparing the whole vector therefore checks the
    // loudness and the number of noises together.
    std::vector<int32_t> loudness;
};

// A soldier that counts the deaths signalled for it.
class DeathCounter : public HumanAI {
public:
    // Counts calls, not effects: a second signal shows up in the count even if the base class
    // would ignore it.
    void OnDied() override
    {
        ++deaths;
        HumanAI::OnDied();
    }
    int32_t deaths = 0;
};

} // namespace

TEST(HumanAICombat, TheFirstContactHuntsOrTakesCoverByTheInitialWeights)
{
    struct Case {
        int8_t attack;
        int8_t cover;
        int32_t always; // the behaviour every draw gives; 0 when both occur
    };
    // With both weights 0 there is nothing to draw between, and the expected result is the hunt.
    // The pair { 5, 0 } gives the same as { 1, 0 }, because against a weight of 0 the size of the
    // other makes no difference.
    const Case cases[] = { { 1, 0, EnemyAI::kHunt }, { 0, 0, EnemyAI::kHunt }, { 5, 0, EnemyAI::kHunt },
        { 0, 1, HumanAI::kTakeCover }, { 1, 1, 0 } };
    for (const Case& c : cases) {
        Squad squad;
        squad.soldier->m_logicInitialAttackChance = c.attack;
        squad.soldier->m_logicInitialCoverChance = c.cover;
        bool hunted = false;
        bool covered = false;
        // The flags gather what occurred over all 30 draws. A one-sided case fails if the other
        // behaviour turns up even once, while { 1, 1 } needs each at least once. The seeds are
        // constants, so the outcome is repeatable for a given generator.
        for (int32_t seed = 1; seed <= 30; ++seed) {
            SeedRandom(seed);
            // Each draw has to start from patrol. Otherwise the behaviour left by the previous
            // seed would be counted again if OnLostContact changed nothing.
            squad.soldier->ForceBehaviour(EnemyAI::kPatrol);
            squad.soldier->OnLostContact();
            hunted |= squad.soldier->m_behaviour.currentId == EnemyAI::kHunt;
            covered |= squad.soldier->m_behaviour.currentId == HumanAI::kTakeCover;
        }
        if (c.always == EnemyAI::kHunt)
            EXPECT_TRUE(hunted && !covered) << int(c.attack) << " " << int(c.cover);
        else if (c.always == HumanAI::kTakeCover)
            EXPECT_TRUE(covered && !hunted) << int(c.attack) << " " << int(c.cover);
        else
            EXPECT_TRUE(covered && hunted) << int(c.attack) << " " << int(c.cover);
    }
}

// The critical choice of cover rewrites the ordinary weights to cover 1 and attack 0. That is how
// it lasts: the later draws made by OnAttackReset have only cover left to pick.
TEST(HumanAICombat, CritCoverMakesEveryLaterResetTakeCover)
{
    {
        Squad squad;
        HumanAI* s = squad.soldier;
        // Zeroed so that the draw cannot come out as "no change", which would leave the behaviour
        // and the weights as they were.
        s->m_critNoChange = 0;
        s->m_critCover = 1;
        s->m_attackResetTime = 5.0f;
        s->OnCritical();
        EXPECT_EQ(s->m_behaviour.currentId, HumanAI::kTakeCover);
        EXPECT_EQ(s->m_logicCoverChance, 1);
        EXPECT_EQ(s->m_logicAttackChance, 0);
        s->m_criticalHandled = 0; // later resets run the choice again
        for (int32_t seed = 1; seed <= 10; ++seed) {
            SeedRandom(seed);
            // Back to the hunt before every reset, so the cover seen afterwards comes from this
            // reset and not from the one before.
            s->ForceBehaviour(EnemyAI::kHunt);
            s->OnAttackReset();
            EXPECT_EQ(s->m_behaviour.currentId, HumanAI::kTakeCover) << seed;
        }
    }
    Squad prone;
    prone.soldier->m_critNoChange = 0;
    prone.soldier->m_critProne = 3;
    prone.soldier->OnCritical();
    // The prone choice shows in m_ducking and not in the behaviour. The table of critical weights
    // further down expects the behaviour to stay on patrol for it.
    EXPECT_EQ(prone.soldier->m_ducking, 1) << "CritProne lies in cover";
}

TEST(HumanAICombat, CoverSearchTakesTheNearestFreeUsableMarkerWithinTheRadius)
{
    Squad squad;
    HumanAI* s = squad.soldier;
    HumanAI* other = Creature<HumanAI>(squad.world, { 10, 0, 10 });
    // The markers stand 1, 2, 3, 5 and 6 units from the soldier. The two nearest are ruled out,
    // one by its occupant and one by its facing, so the right answer is the third nearest; picking
    // by distance before checking usability would fail here.
    AIMarker* taken = CoverMarker(squad.world, { 0, 0, -1 });
    taken->SetOccupant(other);
    AIMarker* near = CoverMarker(squad.world, { 0, 0, -3 });
    AIMarker* edge = CoverMarker(squad.world, { 3, 0, -4 }); // exactly 5 away
    CoverMarker(squad.world, { 0, 0, -6 }); // outside the radius
    // Turned by half a circle, so it is no use against a target at -z. It becomes the only marker
    // that fits once the target moves to +z further down.
    AIMarker* facingAway = CoverMarker(squad.world, { 0, 0, -2 }, 3.1415927f);
    s->m_coverActive = 1;
    s->CoverSearch();
    EXPECT_EQ(s->GetCoverMarker(), near) << "not the occupied one, nor one facing away";
    // Holding a cover is recorded on both sides, in the soldier and in the marker's occupant. The
    // two must agree, or another soldier could take the same place.
    EXPECT_EQ(near->GetOccupant(), s);
    EXPECT_EQ(s->m_coverSearchState, HumanAI::kCoverHeld);
    EXPECT_EQ(facingAway->GetOccupant(), nullptr);

    near->SetOccupant(other);
    // The soldier's own record is wiped by hand along with the occupant, so the next search starts
    // from nothing instead of examining a cover still held.
    s->m_coverSearchState = HumanAI::kNotSearched;
    s->m_coverMarker.Clear();
    s->CoverSearch();
    EXPECT_EQ(s->GetCoverMarker(), edge) << "the radius is inclusive";

    // The target goes round behind: the held cover is given up for the one
    // that now faces it, and with none left nothing is found.
    squad.target->SetPosition(Vec3 { 0, 0, 20 });
    // Neither the state nor the marker is reset this time: the search itself has to notice that
    // the held cover no longer serves, free it and take another. The emptied occupant of edge
    // shows that the old place was released.
    s->CoverSearch();
    EXPECT_EQ(s->GetCoverMarker(), facingAway);
    EXPECT_EQ(edge->GetOccupant(), nullptr);
    // Switching a marker off makes it unusable even for the soldier holding it. The remaining
    // markers face -z while the target stands at +z, so the search ends with kNoCoverFound and no
    // marker.
    facingAway->TurnOff();
    s->CoverSearch();
    EXPECT_EQ(s->GetCoverMarker(), nullptr);
    EXPECT_EQ(s->m_coverSearchState, HumanAI::kNoCoverFound);

    s->m_coverActive = 0;
    s->m_coverSearchState = HumanAI::kNotSearched;
    // With the target back at -z, edge is free and would serve again. A search that ran would
    // leave kCoverHeld, or kNoCoverFound if it failed, so the untouched kNotSearched shows that it
    // returned before looking.
    squad.target->SetPosition(Vec3 { 0, 0, -20 });
    s->CoverSearch();
    EXPECT_EQ(s->m_coverSearchState, HumanAI::kNotSearched) << "neither active nor wanted";
}

TEST(HumanAICombat, AnAssaultMarkerHeldByAnotherIsNeverChosen)
{
    Squad squad;
    HumanAI* s = squad.soldier;
    HumanAI* other = Creature<HumanAI>(squad.world, { 10, 0, 10 });
    // The leader stands on the same spot as the soldier, so the markers are 3 and 8 away from
    // both, well inside the limit of 15. That leaves the occupant as the only reason to pass over
    // the nearer one.
    Actor* leader = squad.world.Add(new Actor("leader", "", ""), Vec3 { 0, 0, 0 });
    s->m_followTarget.Set(leader);
    s->m_maxAssaultDist = 15.0f;
    auto assault = [&](const Vec3& at) {
        auto* marker = squad.world.Add(new AIMarker("assault", "AIMarker", ""), at);
        marker->markerType = AIMarker::kAssault;
        return marker;
    };
    AIMarker* near = assault({ 0, 0, -3 });
    AIMarker* far = assault({ 0, 0, -8 });
    near->SetOccupant(other);
    s->ChooseAssaultMarker();
    EXPECT_EQ(s->GetAssaultMarker(), far);
    near->SetOccupant(nullptr);
    // The soldier already has the far marker at this point. Choosing again is not bound by the
    // earlier choice and moves to the nearer one as soon as it is free.
    s->ChooseAssaultMarker();
    EXPECT_EQ(s->GetAssaultMarker(), near) << "free again, and nearer";
}

TEST(HumanAICombat, TheSoldiersFlagsChooseWhichCoverKindsItUses)
{
    struct Case {
        int32_t coverType;
        int32_t stepOut;
        // A pointer to member lets each row name the soldier's flag that it switches, so one loop
        // body serves all the kinds.
        uint8_t HumanAI::*flag;
    };
    // The marker's type alone does not decide the flag. For squat cover the step-out matters too:
    // with 3 it depends on m_cuuCover, with 0 on m_cuoCover.
    const Case cases[] = { { AIMarker::kAlwaysGoodCover, 3, &HumanAI::m_cucCover },
        { AIMarker::kSquatCover, 3, &HumanAI::m_cuuCover },
        { AIMarker::kSquatCover, 0, &HumanAI::m_cuoCover } };
    for (const Case& c : cases) {
        for (uint8_t allowed : { uint8_t(0), uint8_t(1) }) {
            // A new squad for each value, so that no cover held from the round with the flag on
            // can pass for a find in another round.
            Squad squad;
            squad.soldier->*c.flag = allowed;
            AIMarker* marker = CoverMarker(squad.world, { 0, 0, -2 }, 0.0f, c.stepOut, c.coverType);
            squad.soldier->m_coverActive = 1;
            squad.soldier->CoverSearch();
            // Checks both directions at once: the marker is taken with the flag at 1 and not taken
            // with it at 0.
            EXPECT_EQ(squad.soldier->GetCoverMarker() == marker, allowed == 1)
                << c.coverType << " " << c.stepOut;
        }
    }
}

TEST(HumanAICombat, APopupCountsItsShotsByAnimationEndsBeforeSquattingAgain)
{
    World world(nullptr);
    HumanAI* s = HumanTest::Animated(
        world, { 0, 0, 0 }, { "Idle", "CoverSquat", "SquatPopup", "SquatPopupShoot" }, [](HumanAI& h) {
            // Equal limits take the chance out of the shot roll: a number drawn between 3 and 3 is
            // 3, and the sequence of states below depends on it.
            h.m_minCoverShots = 3;
            h.m_maxCoverShots = 3;
        });
    EnemyAI* target = Creature(world, { 0, 0, -20 });
    target->ForceBehaviour(EnemyAI::kDoNothing);
    auto* weapon = world.Add(new EnemyWeapon("rifle", "EnemyWeapon", ""), s->position);
    weapon->AttachTo(s, -1, -1);
    s->m_weaponSlots[1].weapon.Set(weapon);
    s->m_weaponSlots[1].present = 1;
    s->SetTarget(target);
    AIMarker* marker = CoverMarker(world, { 0, 0, -1 });
    s->SetCoverMarker(marker);
    s->SetMode0(HumanAI::kCoverSquat);
    // The time is written into the mode instead of being run through in frames, and the update
    // gets a step of 0. The wait is over at 3.5, so this single call starts the pop-out.
    s->modeState->timeInMode = 3.5f;
    s->UpdateCoverSquat(0.0f);
    ASSERT_EQ(s->GetStateId(), HumanAI::kSquatPopup);
    EXPECT_EQ(s->m_popoutShots, 3);
    EXPECT_EQ(s->m_popoutPhase, HumanAI::kPoppingOut);
    // The end of the rising animation counts as one of the three. End 1 closes SquatPopup and
    // starts the shooting, end 2 closes the first round of it and starts another, and end 3
    // reaches the roll of 3 and squats.
    const int32_t after[3] = { HumanAI::kSquatPopupShoot, HumanAI::kSquatPopupShoot, HumanAI::kCoverSquat };
    for (int32_t end = 0; end < 3; ++end) {
        s->OnAnimationEnd();
        EXPECT_EQ(s->GetStateId(), after[end]) << "end " << end + 1;
    }
    EXPECT_EQ(s->m_popoutPhase, HumanAI::kNoPopout) << "squatting again starts the wait anew";
    // The same 3.5 that released the pop-out before. Only the target has moved, to the side the
    // marker does not cover, so staying squatted is due to the cover and not to the wait.
    s->modeState->timeInMode = 3.5f;
    target->SetPosition(Vec3 { 0, 0, 20 });
    s->UpdateCoverSquat(0.0f);
    EXPECT_EQ(s->GetStateId(), HumanAI::kCoverSquat) << "no pop-out without good cover";
}

TEST(HumanAICombat, EveryPopoutShootsTheFirstWeaponWithItsShotRoll)
{
    const int32_t popouts[] = { HumanAI::kPopoutLeft, HumanAI::kPopoutRight, HumanAI::kSquatPopoutLeft,
                                HumanAI::kSquatPopupShoot };
    for (int32_t state : popouts) {
        World world(nullptr);
        HumanAI* s = HumanTest::Animated(world, { 0, 0, 0 }, { "Idle" });
        auto* weapon = world.Add(new EnemyWeapon("rifle", "EnemyWeapon", ""), s->position);
        weapon->AttachTo(s, -1, -1);
        s->m_weaponSlots[1].weapon.Set(weapon);
        s->m_weaponSlots[1].present = 1;
        // Index and secondary mode both start at the values the pop-out must not use, so the
        // checks below pass only if UpdatePopout changes them itself. The weapon sits in slot 1,
        // which is the index expected afterwards.
        s->m_weaponIndex = 2;
        weapon->SetSecondary(true);
        s->SetMode0(state);
        // The soldier has no animation but Idle, so this makes sure the pop-out state was really
        // entered before its update is judged.
        ASSERT_EQ(s->GetStateId(), state);
        s->UpdatePopout(0.0f);
        EXPECT_EQ(int32_t(s->m_weaponIndex), 1) << state;
        EXPECT_FALSE(weapon->IsSecondary()) << state;
    }
}

TEST(HumanAICombat, EvadeLevelsSucceedThreeSixAndTenInTen)
{
    // EvadeChanceOnEvent gives a threshold for a draw from 1 to 10. Level 1 gives 3, so draws 1, 2
    // and 3 succeed; level 3 covers all ten. During an attack the middle levels are lower, 2 and
    // 4, while levels 0 and 3 stay the same.
    for (int32_t level = 0; level <= 3; ++level) {
        int32_t successes = 0;
        for (int32_t draw = 1; draw <= 10; ++draw)
            successes += draw <= HumanAI::EvadeChanceOnEvent(level);
        const int32_t expected[4] = { 0, 3, 6, 10 };
        EXPECT_EQ(successes, expected[level]) << level;
        const int32_t inAttack[4] = { 0, 2, 4, 10 };
        EXPECT_EQ(HumanAI::EvadeChanceInAttack(level), inAttack[level]) << level;
    }
    {
        Squad squad;
        // Level 3 succeeds on every draw, so no seed has to be set for this check. The second
        // squad keeps its default level and must not want to evade.
        squad.soldier->m_evadeAcquire = 3;
        squad.soldier->EngageTarget();
        EXPECT_EQ(squad.soldier->m_evadeWanted, 1) << "level 3 always";
    }
    Squad never;
    never.soldier->EngageTarget();
    EXPECT_EQ(never.soldier->m_evadeWanted, 0);
}

// Only a soldier that can swim and is in the water keeps from dodging: on
// land every soldier dives, and one that cannot swim dives in the water too.
TEST(HumanAICombat, AnEvadeIsLeftOutOnlyBySwimmersInTheWater)
{
    struct Case {
        bool inWater;
        bool canSwim;
        bool evades;
    };
    const Case cases[] = { { false, false, true }, { false, true, true }, { true, false, true }, { true, true, false } };
    for (const Case& c : cases) {
        Squad squad;
        HumanAI* s = squad.soldier;
        s->m_crEvade = 1;
        s->m_canSwim = c.canSwim ? 1 : 0;
        s->m_onWaterSurface = c.inWater ? 1 : 0;
        s->SetMode0(EnemyAI::kAlertIdle);
        // Confirms that the flag set above is what IsInWater reports in this state; without that,
        // a dive in the water rows would say nothing about swimming.
        ASSERT_EQ(s->IsInWater(), c.inWater);
        s->TryEvade();
        const int32_t state = s->GetStateId();
        // Either side counts, since no seed is set and the test does not depend on the direction.
        const bool dove = state == HumanAI::kEvadeDiveLeft || state == HumanAI::kEvadeDiveRight;
        EXPECT_EQ(dove, c.evades) << (c.inWater ? "in the water, " : "on land, ")
                                  << (c.canSwim ? "can swim" : "cannot swim") << ": state " << state;
    }
}

TEST(HumanAICombat, ACallOutReachesEveryOtherAIOnlyOnTheFirstFullAlert)
{
    Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    HumanAI* caller = Creature<HumanAI>(world, { 0, 0, 0 }, [](HumanAI& h) { h.m_callsOut = 1; });
    // About 57 units from the caller, against 2 for the near one. Both must hear the same loudness
    // of 100 exactly once, so distance neither weakens nor stops the call.
    auto* far = world.Add(new Listener, Vec3 { 40, 0, 40 });
    auto* near = world.Add(new Listener, Vec3 { 2, 0, 0 });
    caller->SetAlertLevel(3);
    EXPECT_EQ(far->loudness, std::vector<int32_t> { 100 }) << "every other AI, however far";
    EXPECT_EQ(near->loudness, std::vector<int32_t> { 100 });
    // The call goes with the rise to level 3, not with being at it. Setting the same level again
    // must add no second entry.
    caller->SetAlertLevel(3);
    EXPECT_EQ(near->loudness.size(), 1u) << "already at 3";
    // Only 1 unit from the near listener, so if nothing is heard it is not for want of reach.
    HumanAI* quiet = Creature<HumanAI>(world, { 1, 0, 0 });
    quiet->SetAlertLevel(3);
    EXPECT_EQ(near->loudness.size(), 1u) << "without CALLSOUT";
}

TEST(HumanAICombat, SurrenderWithoutGoreKillsAndWithGoreFadesAndIsGoneAfter21Seconds)
{
    {
        // The inner block ends this setting and its squad before the part with gore begins.
        HumanTest::Gore gore(false);
        Squad squad;
        squad.soldier->ForceBehaviour(HumanAI::kSurrender);
        EXPECT_TRUE(squad.soldier->IsDead());
    }
    HumanTest::Gore gore(true);
    Squad squad;
    HumanAI* s = squad.soldier;
    s->ForceBehaviour(HumanAI::kSurrender);
    EXPECT_FALSE(s->IsDead());
    EXPECT_TRUE(s->IsBusy());
    EXPECT_FALSE(s->CanEnterBehaviour(EnemyAI::kAttackBehaviour));
    // Between the start of the fade and the end at 21 seconds. The update gets a step of 0 and
    // still takes 5 percent off the alpha, so the fade goes by the number of updates and not by
    // the time passed.
    s->m_behaviour.time = 20.5f;
    const float before = s->GetAlpha();
    s->UpdateSurrender(0.0f);
    EXPECT_NEAR(s->GetAlpha(), before * 0.95f, 1e-5f);
    s->m_behaviour.time = 21.5f;
    s->UpdateSurrender(0.0f);
    EXPECT_EQ(s->GetStateId(), EnemyAI::kLimbo);
}

TEST(HumanAICombat, WithoutOption4SurrenderingOrFleeingDiesAtOnce)
{
    for (const bool gore : { false, true }) {
        // The casts give both behaviours one type, as a braced list in a range-for must have.
        for (const int32_t behaviour : { int32_t(HumanAI::kSurrender), int32_t(EnemyAI::kFlee) }) {
            // Created before the squad so that the option is already set when the behaviour
            // begins, which is the moment the soldier dies or not.
            HumanTest::Gore option4(gore);
            Squad squad;
            squad.soldier->ForceBehaviour(behaviour);
            EXPECT_EQ(squad.soldier->IsDead(), !gore) << behaviour << " option 4 " << gore;
        }
    }
}

TEST(HumanAICombat, AVanishedSoldierIsDeclaredDeadOnlyOnce)
{
    HumanTest::Gore gore(true);
    Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    auto* s = Creature<DeathCounter>(world, { 0, 0, 0 });
    s->ForceBehaviour(HumanAI::kSurrender);
    s->m_behaviour.time = 21.5f;
    s->UpdateSurrender(0.0f);
    ASSERT_EQ(s->GetStateId(), EnemyAI::kLimbo);
    EXPECT_EQ(s->deaths, 1);
    // Limbo waits (a pending script event, say) while the behaviour runs on.
    s->m_behaviour.time = 21.6f;
    s->UpdateSurrender(0.0f);
    // The flight has a disappearance of its own, so the guard has to hold across behaviours too.
    // The time is written after ForceBehaviour so that entering the behaviour cannot overwrite it.
    s->ForceBehaviour(EnemyAI::kFlee);
    s->m_behaviour.time = 22.0f;
    s->UpdateFlee(0.0f);
    EXPECT_EQ(s->deaths, 1) << "gone already";
    EXPECT_EQ(s->GetStateId(), EnemyAI::kLimbo);
}

TEST(HumanAICombat, AtItsCoverPointAStillSoldierSquatsWhateverItsPosture)
{
    const int32_t behaviours[] = { HumanAI::kTakeCover, HumanAI::kFollowUsingCover };
    const int32_t still[] = { EnemyAI::kIdle, EnemyAI::kAlertIdle, EnemyAI::kProneIdle, EnemyAI::kSquatIdle };
    for (int32_t behaviour : behaviours) {
        for (int32_t state : still) {
            Squad squad;
            HumanAI* s = squad.soldier;
            Vec3 top;
            s->GetTopCenter(top);
            // The marker goes to the soldier's top centre, not to its position, so that the
            // soldier counts as having arrived without taking a step.
            AIMarker* marker = CoverMarker(squad.world, top);
            s->ForceBehaviour(behaviour);
            // Marker and state are set after the behaviour, so nothing done on entering it can
            // replace them. The assert then makes sure that the posture under test is the one the
            // update sees.
            s->SetCoverMarker(marker);
            s->SetMode0(state);
            ASSERT_EQ(s->GetStateId(), state);
            if (behaviour == HumanAI::kTakeCover)
                s->UpdateTakeCover(0.0f);
            else
                s->UpdateFollowUsingCover(0.0f);
            EXPECT_EQ(s->GetStateId(), HumanAI::kCoverSquat) << behaviour << " from " << state;
        }
    }
}

TEST(HumanAICombat, FollowersWithoutALeaderOnlyGoIdle)
{
    for (int32_t behaviour : { HumanAI::kFollower, HumanAI::kCowerFollower }) {
        Squad squad;
        HumanAI* s = squad.soldier;
        s->m_alertLevel = 0;
        // Starting from a walk makes the idle state a real change. A follower that did nothing at
        // all would still be walking after the five frames.
        s->SetMode0(EnemyAI::kWalk);
        s->ForceBehaviour(behaviour);
        ASSERT_EQ(s->GetFollowTarget(), nullptr) << "no player in the level";
        const Vec3 before = s->position;
        AITest::Frames(squad.world, 5);
        EXPECT_EQ(s->GetStateId(), EnemyAI::kIdle) << behaviour;
        EXPECT_LT((s->position - before).Length(), 0.01f) << behaviour;
    }
}

TEST(HumanAICombat, TeleportNeedsNavigationDataAndATargetOnANode)
{
    Squad squad;
    HumanAI* s = squad.soldier;
    // Teleporting is allowed, so the refusals below come from what is lacking around the soldier
    // and not from its own setting.
    s->m_canTeleport = 1;
    EXPECT_FALSE(s->TryTeleport()) << "a level without navigation data";
    squad.target->m_navNode = -1;
    EXPECT_FALSE(s->TryTeleport()) << "a target on no node";
    // A refusal must also leave the state alone, with no teleport begun halfway.
    EXPECT_NE(s->GetStateId(), HumanAI::kTeleportOut);
}

TEST(HumanAICombat, EachCriticalWeightAloneHasItsEffectOncePerLife)
{
    // Gore is on because without it fleeing and surrendering kill the soldier at once, which would
    // spoil those two rows.
    const HumanTest::Gore gore(true);
    struct Case {
        const char* what;
        int32_t weight; // index in the order NoChange, Flee, Retreat, Kamikaze, Surrender, Cover, Prone; -1 none
        int32_t behaviour; // -1: unchanged
        uint8_t kamikaze, ducking;
        float attackResetTime;
    };
    // Having no weights at all ends like "no change", yet the moment still counts as handled.
    // Kamikaze is the one row that touches the reset time, taking it from 5 to -1.
    const Case cases[] = {
        {"no weights", -1, -1, 0, 0, 5.0f},
        {"no change", 0, -1, 0, 0, 5.0f},
        {"flee", 1, EnemyAI::kFlee, 0, 0, 5.0f},
        {"retreat", 2, EnemyAI::kRetreat, 0, 0, 5.0f},
        {"kamikaze", 3, EnemyAI::kHunt, 1, 0, -1.0f},
        {"surrender", 4, HumanAI::kSurrender, 0, 0, 5.0f},
        {"cover", 5, HumanAI::kTakeCover, 0, 0, 5.0f},
        {"prone", 6, -1, 0, 1, 5.0f},
    };
    for (const Case& c : cases) {
        Squad squad;
        HumanAI* s = squad.soldier;
        // Covers rows 4 to 6 of the weight order, hence the c.weight - 4 in the switch: row 5
        // becomes index 1, the cover weight.
        int8_t* soldierWeights[] = {&s->m_critSurrender, &s->m_critCover, &s->m_critProne};
        s->m_critNoChange = 0;
        s->m_critFlee = 0;
        s->m_critRetreat = 0;
        s->m_critKamikaze = 0;
        for (int8_t* w : soldierWeights)
            *w = 0;
        switch (c.weight) {
        case 0: s->m_critNoChange = 2; break;
        case 1: s->m_critFlee = 2; break;
        case 2: s->m_critRetreat = 2; break;
        case 3: s->m_critKamikaze = 2; break;
        case 4: case 5: case 6: *soldierWeights[c.weight - 4] = 2; break;
        default: break;
        }
        s->m_attackResetTime = 5.0f;
        // None of the critical choices leads to patrol, so finding it afterwards can only mean
        // that the behaviour was left alone.
        s->ForceBehaviour(EnemyAI::kPatrol);
        s->OnCritical();
        EXPECT_EQ(s->m_criticalHandled, 1) << c.what;
        EXPECT_EQ(s->m_behaviour.currentId, c.behaviour < 0 ? int32_t(EnemyAI::kPatrol) : c.behaviour) << c.what;
        EXPECT_EQ(s->m_kamikaze, c.kamikaze) << c.what;
        EXPECT_EQ(s->m_ducking, c.ducking) << c.what;
        EXPECT_FLOAT_EQ(s->m_attackResetTime, c.attackResetTime) << c.what;

        // Once per life: a second critical moment changes nothing.
        const int32_t now = s->m_behaviour.currentId;
        s->m_critNoChange = 0;
        // Retreat now outweighs whatever the row left behind, 5 against 2. What holds the
        // behaviour is m_criticalHandled, still 1 from the first call; the test of the critical
        // cover above clears it to let the choice run again.
        s->m_critRetreat = 5;
        s->OnCritical();
        EXPECT_EQ(s->m_behaviour.currentId, now) << c.what;
    }
}

TEST(HumanAICombat, SomethingStuckInASoldierMakesItFleeOrRunAtItsTargetBySGR)
{
    const HumanTest::Gore gore(true);
    struct Case {
        uint8_t busy;
        int32_t sgr;
        int32_t behaviour;
        uint8_t kamikaze, handled;
        float closeRange;
    };
    // When not busy, SGR decides: 1 flees, 2 runs at the target as a kamikaze, and 0 and 3 do
    // nothing and leave the critical moment unused. Being busy overrides it, so even SGR 2 flees
    // then and keeps its close range.
    const Case cases[] = {
        {0, 0, EnemyAI::kPatrol, 0, 0, 12.0f},  {0, 1, EnemyAI::kFlee, 0, 1, 12.0f},
        {0, 2, EnemyAI::kHunt, 1, 1, 5.0f},     {0, 3, EnemyAI::kPatrol, 0, 0, 12.0f},
        {1, 0, EnemyAI::kFlee, 0, 1, 12.0f},    {1, 2, EnemyAI::kFlee, 0, 1, 12.0f},
    };
    for (const Case& c : cases) {
        Squad squad;
        HumanAI* s = squad.soldier;
        s->ForceBehaviour(EnemyAI::kPatrol);
        s->m_busy = c.busy;
        s->m_sgr = c.sgr;
        // Set away from 5 so that the kamikaze's shorter close range shows as a change, from 12 to
        // 5.
        s->m_closeRangeDist = 12.0f;
        s->ExtraReaction();
        const std::string what = "busy " + std::to_string(c.busy) + " SGR " + std::to_string(c.sgr);
        EXPECT_EQ(s->m_behaviour.currentId, c.behaviour) << what;
        EXPECT_EQ(s->m_kamikaze, c.kamikaze) << what;
        EXPECT_EQ(s->m_criticalHandled, c.handled) << what;
        EXPECT_FLOAT_EQ(s->m_closeRangeDist, c.closeRange) << what;
    }
}
