// Alarm boxes: the scan of the soldiers around them, sounding on a watched
// soldier's full alert, standing down after the calm time, soldiers with a
// target keeping their behaviour, the states, and the region choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "../Enemy/EnemyAITestSupport.h"

using GameTest::Probe;
using GameTest::World;

namespace {

// An alarm box that behaves as usual but counts how often it reports a change, so that a test can
// tell one sounding from two.
class CountingBox : public AlarmBox {
public:
    CountingBox() : AlarmBox("box", "AlarmBox", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        // The comparison adds 1 for the change cause and 0 for any other. The cause is then passed
        // on, so the box still does whatever its base does with it.
        changes += id == GameCauseId::AlarmboxChanged;
        AlarmBox::FireCause(id, other, argument);
    }
    int32_t changes = 0;
};

class AlarmBoxes : public ::testing::Test {
protected:
    // The settings go in before the box is added and turned on. It stands at the origin, so a
    // soldier's distance from it is simply the length of its position.
    CountingBox* AddBox(float radius, float alarmTime)
    {
        auto* box = new CountingBox;
        box->alarmRadius = radius;
        box->alarmTime = alarmTime;
        box->alertState = "Wander";
        box->standDownState = "Patrol";
        world.Add(box, Vec3{0.0f, 0.0f, 0.0f});
        box->TurnOn();
        return box;
    }
    HumanAI* AddSoldier(const Vec3& at)
    {
        return AITest::Creature<HumanAI>(world, at, [](HumanAI& s) { s.SetKavanAIType(GameActor::kHostile); });
    }
    // Runs whole frames of 0.1 s. The small allowance guards against rounding: five steps may add
    // up to slightly less than 0.5, and without it a sixth frame would run.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
            world.Frame(0.1f);
    }

    World world;
};

// Five candidates stand around a box of radius 10. The caller at 3 and the sentry at 9 are
// watched; the soldier at 11 is too far away. The other two are near enough, but one is told to
// ignore the box and the other is no HumanAI.
TEST_F(AlarmBoxes, AWatchedSoldiersFullAlertSoundsTheBoxAndRaisesTheOthers)
{
    CountingBox* box = AddBox(10.0f, 2.0f);
    EXPECT_STREQ(box->GetModeName(), "Idle");
    HumanAI* caller = AddSoldier(Vec3{3.0f, 0.0f, 0.0f});
    HumanAI* sentry = AddSoldier(Vec3{0.0f, 0.0f, -9.0f});
    HumanAI* far = AddSoldier(Vec3{11.0f, 0.0f, 0.0f});
    auto* ignoring = AITest::Creature<HumanAI>(world, Vec3{1.0f, 0.0f, 0.0f}, [](HumanAI& s) {
        s.SetKavanAIType(GameActor::kHostile);
        s.m_ignoreAlarmBox = 1;
    });
    auto* creature = AITest::Creature<EnemyAI>(world, Vec3{1.0f, 0.0f, 1.0f},
                                               [](EnemyAI& s) { s.SetKavanAIType(GameActor::kHostile); });
    Run(0.5f);
    EXPECT_EQ(box->CountWatched(), 2);
    EXPECT_FALSE(box->IsWatching(ignoring));
    EXPECT_FALSE(box->IsWatching(creature));

    // Setting the level sounds the box within the call itself: no frame runs before the checks
    // that follow.
    caller->SetAlertLevel(3);
    EXPECT_STREQ(box->GetModeName(), "Alerted");
    EXPECT_EQ(box->changes, 1);
    EXPECT_EQ(sentry->GetAlertLevel(), 1);
    EXPECT_STREQ(sentry->GetCurrentBehaviourName(), "Wander");
    EXPECT_EQ(caller->GetAlertLevel(), 3) << "only soldiers at level 0 are raised";
    EXPECT_EQ(far->GetAlertLevel(), 0);

    // Alerted, it ignores further alerts.
    sentry->SetAlertLevel(3);
    EXPECT_EQ(box->changes, 1);
}

// What counts is the last scan, not where the soldier stands when it is alerted. It is scanned at
// 8, outside the radius of 5, and then moved to 1 with no frame in between for a new scan.
TEST_F(AlarmBoxes, ASoldierOutsideAtItsLastScanDoesNotSoundIt)
{
    CountingBox* box = AddBox(5.0f, 2.0f);
    HumanAI* soldier = AddSoldier(Vec3{8.0f, 0.0f, 0.0f});
    Run(0.5f);
    soldier->SetPosition(Vec3{1.0f, 0.0f, 0.0f});
    soldier->SetAlertLevel(3);
    EXPECT_STREQ(box->GetModeName(), "Idle");
    EXPECT_EQ(box->changes, 0);
}

TEST_F(AlarmBoxes, AnInactiveBoxNeverSoundsByItself)
{
    CountingBox* box = AddBox(10.0f, 2.0f);
    HumanAI* soldier = AddSoldier(Vec3{1.0f, 0.0f, 0.0f});
    Run(0.5f);
    // Turned off only after the scan, so the soldier was within reach when the box last looked,
    // and the silence comes from the state.
    box->TurnOff();
    EXPECT_STREQ(box->GetModeName(), "Inactive");
    soldier->SetAlertLevel(3);
    EXPECT_STREQ(box->GetModeName(), "Inactive");
    EXPECT_EQ(box->GetLastStateId(), 4);
}

// The box is driven by hand here, its soldiers switched off, so that their
// own perception leaves their alert levels alone.
TEST_F(AlarmBoxes, ItStandsDownOnceTheSoldiersHaveBeenCalmForTheAlarmTime)
{
    CountingBox* box = AddBox(10.0f, 1.0f);
    HumanAI* caller = AddSoldier(Vec3{2.0f, 0.0f, 0.0f});
    HumanAI* armed = AddSoldier(Vec3{-2.0f, 0.0f, 0.0f});
    Probe* enemy = world.Add(new Probe, Vec3{-5.0f, 0.0f, 0.0f});
    caller->on = 0;
    armed->on = 0;
    // The target and the behaviour are set before the alarm, since the alarm must find a soldier
    // that is already busy. The probe serves only as something to aim at.
    armed->m_fightTarget.Set(enemy);
    armed->ForceBehaviourByName("Hunt");
    // Called directly because no frame runs in this test; without it the box would watch nobody
    // and the caller's alert would go unnoticed.
    box->Scan();
    caller->SetAlertLevel(3);
    ASSERT_STREQ(box->GetModeName(), "Alerted");
    EXPECT_EQ(armed->GetAlertLevel(), 1) << "raised from 0 all the same";
    EXPECT_STREQ(armed->GetCurrentBehaviourName(), "Hunt") << "a soldier with a target keeps its behaviour";

    // While the caller stays excited the box stays alerted.
    for (int i = 0; i < 20; ++i)
        box->AlertedUpdate(0.1f);
    EXPECT_STREQ(box->GetModeName(), "Alerted");
    // Level 1 already counts as calm: both soldiers stand at 1 while the alarm time runs down.
    caller->SetAlertLevel(1);
    // The next scan finds everyone calm; a second later the box stands down.
    for (int i = 0; i < 5; ++i)
        box->AlertedUpdate(0.1f);
    EXPECT_STREQ(box->GetModeName(), "Alerted");
    // At most ten steps, the alarm time of 1 s. The loop ends as soon as the box leaves Alerted,
    // so the update of that state is not called from another one.
    for (int i = 0; i < 10 && box->GetCurrentStateId() == AlarmBox::kAlerted; ++i)
        box->AlertedUpdate(0.1f);
    EXPECT_STREQ(box->GetModeName(), "Idle");
    // One change for sounding and one for standing down.
    EXPECT_EQ(box->changes, 2);
    EXPECT_EQ(caller->GetAlertLevel(), 0);
    EXPECT_STREQ(caller->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(armed->GetAlertLevel(), 1) << "a soldier with a target is not stood down";
    EXPECT_STREQ(armed->GetCurrentBehaviourName(), "Hunt");
}

// Even with no calm time to wait for, the box needs a scan that finds its soldiers calm. That
// comes with the fifth update, at 0.5 s, and the same update stands the box down.
TEST_F(AlarmBoxes, AnAlarmTimeOfZeroStandsDownAtTheFirstCalmUpdate)
{
    CountingBox* box = AddBox(10.0f, 0.0f);
    AddSoldier(Vec3{2.0f, 0.0f, 0.0f})->on = 0;
    box->Scan();
    box->SoundAlarm();
    ASSERT_STREQ(box->GetModeName(), "Alerted");
    // Raising the soldier excited the box until its next scan.
    for (int i = 0; i < 4; ++i)
        box->AlertedUpdate(0.1f);
    EXPECT_STREQ(box->GetModeName(), "Alerted");
    box->AlertedUpdate(0.1f);
    EXPECT_STREQ(box->GetModeName(), "Idle");
}

// Asking for a region that is not there must not leave the box blind: it falls back to its radius
// of 4, which takes in the soldier at 3 and leaves out the one at 5.
TEST_F(AlarmBoxes, WithUseRegionButNoRegionTheRadiusIsUsed)
{
    auto* box = new CountingBox;
    box->useRegion = 1;
    box->alarmRadius = 4.0f;
    world.Add(box, Vec3{0.0f, 0.0f, 0.0f});
    box->TurnOn();
    EXPECT_EQ(box->GetRegion(), nullptr);
    HumanAI* near = AddSoldier(Vec3{3.0f, 0.0f, 0.0f});
    AddSoldier(Vec3{5.0f, 0.0f, 0.0f});
    Run(0.5f);
    EXPECT_EQ(box->CountWatched(), 1);
    EXPECT_TRUE(box->IsWatching(near));
}

TEST_F(AlarmBoxes, KeysAreReadInBothForms)
{
    using Tools::PropertyNode;
    for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
        // A new box for each form, so that values read from the text form cannot make the binary
        // one pass.
        AlarmBox box("box", "AlarmBox", "");
        for (const PropertyNode& key :
             {PropertyNode::Float("AlarmTime", 4.0f), PropertyNode::Float("AlarmRadius", 12.0f),
              PropertyNode::Int("UseRegion", 1), PropertyNode::Int("AlertAIs", 1), PropertyNode::Int("StandDownAIs", 1),
              PropertyNode::Text("AlertState", "Wander"), PropertyNode::Text("StandDownState", "Patrol")}) {
            WorldTest::EntryReader entry(form, key);
            // "AlertAIs" and "StandDownAIs" are checked only here, for being accepted; the other
            // keys are also compared by value below.
            EXPECT_TRUE(box.ReadProperty(entry.Reader())) << key.Key();
        }
        EXPECT_EQ(box.alarmTime, 4.0f);
        EXPECT_EQ(box.alarmRadius, 12.0f);
        EXPECT_EQ(box.useRegion, 1);
        EXPECT_STREQ(box.alertState.CStr(), "Wander");
        EXPECT_STREQ(box.standDownState.CStr(), "Patrol");
    }
}

} // namespace
