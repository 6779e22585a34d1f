// The optional records of an actor: every key to its field, in both
// property forms, and the operations of the contact-damage and key-sequence
// records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

// Radians in one degree; "PSpeed", "TSpeed" and "RSpeed" are written in degrees and held in
// radians.
constexpr float kDegrees = 0.017453292f;

// One key: written after the entries that make its record, read into the
// field the getter gives.
struct KeyCase {
    const char* key;
    bool isInt;
    float value;
    // Entries read first because the key alone does not make its record.
    std::vector<PropertyNode> before;
    // Returns the stored field as a float, whatever its own type, so that one comparison serves
    // all cases.
    std::function<float(const Actor&)> field;
    float expected;
};

PropertyNode Entry(const KeyCase& c)
{
    // The value is held as a float for both kinds. The integer cases are small whole numbers, so
    // the conversion loses nothing.
    return c.isInt ? PropertyNode::Int(c.key, int32_t(c.value)) : PropertyNode::Float(c.key, c.value);
}

std::vector<KeyCase> Keys()
{
    // Each of these creates one record as a side effect of being read. Their own values differ
    // from what the cases expect of the field under test.
    const PropertyNode makeSpeeds = PropertyNode::Float("smJD", 9.0f);
    const PropertyNode makeHealth = PropertyNode::Float("Health", 50.0f);
    const PropertyNode makeDamage = PropertyNode::Int("ad_ty", 8);
    const PropertyNode makeKeys = PropertyNode::Int("a_ksk", 1);
    // Turns a pointer to a member into a getter. If the record was not made, the getter returns
    // -1, which no case built with these helpers expects, so the test fails on the value instead
    // of reading through a null pointer.
    auto speeds = [](float MoveSpeeds::*member) {
        return [member](const Actor& a) { return a.moveSpeeds ? a.moveSpeeds->*member : -1.0f; };
    };
    auto render = [](float ActorRenderState::*member) {
        return [member](const Actor& a) { return a.renderState ? a.renderState->*member : -1.0f; };
    };
    auto shadow = [](float ShadowComponent::*member) {
        return [member](const Actor& a) { return a.extras && a.extras->shadow ? a.extras->shadow->*member : -1.0f; };
    };
    auto health = [](float HealthInfo::*member) {
        return [member](const Actor& a) { return a.health ? a.health->*member : -1.0f; };
    };
    auto fluid = [](float FluidState::*member) {
        return [member](const Actor& a) { return a.fluid ? a.fluid->*member : -1.0f; };
    };
    auto damage = [](float DamageComponent::*member) {
        return [member](const Actor& a) { return a.extras && a.extras->damage ? a.extras->damage->*member : -1.0f; };
    };
    // Separate from the helper above because a pointer to an int32_t member is a different type
    // from one to a float member.
    auto damageInt = [](int32_t DamageComponent::*member) {
        return [member](const Actor& a) {
            return a.extras && a.extras->damage ? float(a.extras->damage->*member) : -1.0f;
        };
    };
    // An empty list means that the key makes its record by itself: "a_shl" creates the shadow
    // record, while "a_shw" needs it to be there already. As an example of the conversion,
    // "PSpeed" 90 is expected as about 1.5708.
    return {
        {"au_f", true, 2, {}, [](const Actor& a) { return float(a.wake.flags); }, 2},
        {"au_a", false, 0.5f, {}, [](const Actor& a) { return a.wake.a_au; }, 0.5f},
        {"smType", true, 3, {makeSpeeds}, [](const Actor& a) { return float(a.moveSpeeds->smType); }, 3},
        {"FSpeed", false, 4, {}, speeds(&MoveSpeeds::fSpeed), 4},
        {"BSpeed", false, 5, {}, speeds(&MoveSpeeds::bSpeed), 5},
        {"LSpeed", false, 6, {}, speeds(&MoveSpeeds::lSpeed), 6},
        {"VSpeed", false, 7, {}, speeds(&MoveSpeeds::vSpeed), 7},
        {"PSpeed", false, 90, {}, speeds(&MoveSpeeds::pSpeed), 90 * kDegrees},
        {"TSpeed", false, 45, {}, speeds(&MoveSpeeds::tSpeed), 45 * kDegrees},
        {"RSpeed", false, 180, {}, speeds(&MoveSpeeds::rSpeed), 180 * kDegrees},
        {"smStep", false, 0.25f, {}, speeds(&MoveSpeeds::smStep), 0.25f},
        {"smWall", false, 0.75f, {}, speeds(&MoveSpeeds::smWall), 0.75f},
        {"smFall", false, 8, {}, speeds(&MoveSpeeds::smFall), 8},
        {"smJH", false, 1.5f, {}, speeds(&MoveSpeeds::smJH), 1.5f},
        {"smJD", false, 2.5f, {}, speeds(&MoveSpeeds::smJD), 2.5f},
        {"a_ndd", false, 5, {}, render(&ActorRenderState::fadeNear), 5},
        {"a_mdd", false, 40, {}, render(&ActorRenderState::fadeFar), 40},
        {"a_alp", false, 0.25f, {}, render(&ActorRenderState::alpha), 0.25f},
        {"a_rnf", true, 3, {}, [](const Actor& a) { return float(a.renderState->renderFlags); }, 3},
        {"a_shl", false, 2, {}, shadow(&ShadowComponent::a_shl), 2},
        {"a_shw", false, 3, {PropertyNode::Float("a_shl", 1)}, shadow(&ShadowComponent::a_shw), 3},
        {"a_shh", false, 4, {PropertyNode::Float("a_shl", 1)}, shadow(&ShadowComponent::a_shh), 4},
        {"a_shs", false, 0.5f, {PropertyNode::Float("a_shl", 1)}, shadow(&ShadowComponent::a_shs), 0.5f},
        {"Health", false, 30, {}, health(&HealthInfo::health), 30},
        {"MaxHealth", false, 60, {makeHealth}, health(&HealthInfo::maxHealth), 60},
        {"MinDamage", false, 2, {makeHealth}, health(&HealthInfo::minDamage), 2},
        {"HsTime", false, 0.5f, {makeHealth}, health(&HealthInfo::hitShieldTime), 0.5f},
        {"a_tdk", true, 6, {makeHealth}, [](const Actor& a) { return float(a.health->a_tdk); }, 6},
        {"Hold", false, 3, {}, [](const Actor& a) { return a.timers->holdTime; }, 3},
        {"Hide", false, -1, {}, [](const Actor& a) { return a.timers->inactiveTime; }, -1},
        {"DragE", false, 2, {}, fluid(&FluidState::volume), 2},
        {"FlExF", false, 0.5f, {}, fluid(&FluidState::bounceFactor), 0.5f},
        {"a_fenm", false, 0.75f, {}, fluid(&FluidState::entryFactor), 0.75f},
        {"a_fexs", false, 12, {}, fluid(&FluidState::maxSurfaceSpeed), 12},
        {"Density", false, 1.5f, {}, fluid(&FluidState::density), 1.5f},
        {"ad_ty", true, 12, {}, damageInt(&DamageComponent::ad_ty), 12},
        {"ad_dk", true, 3, {makeDamage}, damageInt(&DamageComponent::ad_dk), 3},
        {"ad_td", false, 5, {makeDamage}, damage(&DamageComponent::ad_td), 5},
        {"ad_ed", false, 6, {makeDamage}, damage(&DamageComponent::ad_ed), 6},
        {"ad_ti", true, 1, {makeDamage}, damageInt(&DamageComponent::ad_ti), 1},
        {"ad_rt", false, 0.5f, {makeDamage}, damage(&DamageComponent::ad_rt), 0.5f},
        {"a_ksk", true, 1, {}, [](const Actor& a) { return float(a.extras->keySequence->a_ksk); }, 1},
        {"a_ksf", true, 4, {makeKeys}, [](const Actor& a) { return float(a.extras->keySequence->a_ksf); }, 4},
        {"Inte", false, 0.5f, {}, [](const Actor& a) { return *a.extras->inte; }, 0.5f},
    };
}

// Runs each test once per property form, so both readers must give the same fields.
class ActorComponents : public ::testing::TestWithParam<Form> {
protected:
    ServicesScope services;
    TestGame game;
};

} // namespace

TEST_P(ActorComponents, EveryKeyReachesItsField)
{
    for (const KeyCase& c : Keys()) {
        // Adds the key to any failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.key);
        std::vector<PropertyNode> entries = c.before;
        // The key under test goes last, after the entries that prepare its record.
        entries.push_back(Entry(c));
        EntryReader reader(GetParam(), entries);
        // A new actor for each key, so a record made by an earlier case cannot hide a key that
        // fails to make its own.
        Actor actor("keyed", "", "");
        actor.category = 0x20;  // lets "smType" alone make its record
        for (size_t i = 0; i < entries.size(); ++i) {
            // Has to stop the test on failure: some getters below read through the record without
            // checking that it exists.
            ASSERT_TRUE(actor.ReadProperty(reader.Reader()));
            // Moves on only while another entry follows; nothing is left to step to after the last
            // one.
            if (i + 1 < entries.size())
                reader.Reader().Next();
        }
        EXPECT_NEAR(c.field(actor), c.expected, 1e-6f);
    }
}

TEST_P(ActorComponents, TheKeySequenceTextAndItsWords)
{
    EntryReader reader(GetParam(), {PropertyNode::Int("a_ksk", 1), PropertyNode::Text("a_ks", "up  up down")});
    Actor actor("keys", "", "");
    ASSERT_TRUE(actor.ReadProperty(reader.Reader()));
    reader.Reader().Next();
    ASSERT_TRUE(actor.ReadProperty(reader.Reader()));
    ASSERT_TRUE(actor.extras && actor.extras->keySequence);
    // The text is kept as written, with its double space, while the count takes a run of spaces as
    // one gap: up, up, down.
    EXPECT_STREQ(actor.extras->keySequence->expected.CStr(), "up  up down");
    EXPECT_EQ(actor.extras->keySequence->expectedCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Forms, ActorComponents, ::testing::Values(Form::Text, Form::Binary),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(FormName(info.param)); });

// The component keeps as many received words as the expected sequence has and compares them after
// each new one. Only the call that completes the sequence returns true.
TEST(KeySequence, MatchesTheLastWordsOnce)
{
    KeySequenceComponent keys;
    // Switches matching on; the component at the end of the test leaves it off and never matches.
    keys.a_ksk = 1;
    keys.SetSequence("up up down");
    std::vector<bool> results;
    for (const char* word : {"left", "up", "up", "down", "down"})
        results.push_back(keys.Test(word));
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, false}));
    // Just the last three words remain. The second "down" pushed out an "up", which is why the
    // match was lost.
    EXPECT_STREQ(keys.received.CStr(), "up down down");
    // Without a new word the state stays a miss, so nothing is reported.
    EXPECT_FALSE(keys.Test(nullptr));

    // Matching again after a miss reports again; a match that holds does not.
    keys.SetFinish("UP");
    EXPECT_FALSE(keys.Test("Up"));
    EXPECT_TRUE(keys.Test("DOWN"));
    keys.SetSequence("up up down");
    EXPECT_FALSE(keys.Test("wrong"));
    // Appends to the expected sequence, 3 + 2 = 5 words. Null appends nothing, whereas a null
    // passed to SetSequence empties it.
    keys.SetKey("left right");
    EXPECT_EQ(keys.expectedCount, 5);
    keys.SetKey(nullptr);
    EXPECT_EQ(keys.expectedCount, 5);
    keys.SetSequence(nullptr);
    EXPECT_EQ(keys.expectedCount, 0);
    EXPECT_FALSE(keys.Test());  // nothing expected

    KeySequenceComponent off;
    off.SetSequence("a");
    off.SetFinish("a");
    // The received text equals the expected one here, so the switch is the only reason for the
    // false.
    EXPECT_FALSE(off.Test());  // matching is off
    // Tabs separate words like spaces do, and blanks at either end do not add a word.
    EXPECT_EQ(KeySequenceComponent::CountWords(" a\tb  c "), 3);
    EXPECT_EQ(KeySequenceComponent::CountWords(nullptr), 0);
}

// Follows one damage record through its two paths: ApplyTouch scales its amount by the contact
// time, ApplyEnter applies its amount at once, and an effect on the health starts the cool-down
// during which Accepts refuses. The cool-down is set back by hand between the steps because only
// the owner's update lowers it.
TEST(ContactDamage, TouchEnterHealAndCoolDown)
{
    ServicesScope services;
    TestGame game;
    Actor source("spikes", "", "");
    Actor target("player", "", "");
    // The same bit as ad_ty below, which is what makes the record accept this actor and refuse the
    // source.
    target.category = 0x8;
    target.SetMaxHealth(100.0f);
    // Half of the maximum, so there is room both to heal and to lose health.
    target.SetHealth(50.0f, false, false);

    DamageComponent damage;
    damage.ad_ty = 0x8;
    // A negative amount heals: 2 per second over 0.25 seconds adds 0.5.
    damage.ad_td = -2.0f;
    damage.ad_ti = 1;
    damage.ad_rt = 0.5f;
    EXPECT_TRUE(damage.Accepts(&target));
    EXPECT_FALSE(damage.Accepts(&source));  // another category
    damage.ApplyTouch(&source, &target, 0.25f);
    EXPECT_EQ(target.GetHealth(), 50.5f);  // heals 2 per second
    EXPECT_EQ(damage.cooldown, 0.5f);
    EXPECT_FALSE(damage.Accepts(&target));  // cooling down

    damage.cooldown = 0.0f;
    damage.ad_ed = 20.0f;
    damage.ad_dk = 1;
    // The full 20 is taken in one go, 50.5 - 20 = 30.5, and the same cool-down of 0.5 starts.
    damage.ApplyEnter(&source, &target);
    EXPECT_EQ(target.GetHealth(), 30.5f);
    EXPECT_EQ(damage.cooldown, 0.5f);

    // Nothing against an invulnerable target, nor for an amount of 0: the
    // cool-down stays as it is.
    damage.cooldown = 0.125f;
    // This call still has an amount of 20, so the flag alone must stop it.
    target.stateFlags |= Actor::kStateInvulnerable;
    damage.ApplyEnter(&source, &target);
    damage.ad_ed = 0.0f;
    target.stateFlags &= ~Actor::kStateInvulnerable;
    // Clears what an earlier hit may have left, so the amount of 0 is the one remaining reason for
    // no effect.
    target.SetHitShieldRemaining(0.0f);
    damage.ApplyEnter(&source, &target);
    EXPECT_EQ(target.GetHealth(), 30.5f);
    // Differs from the 0.5 that a real effect would set, so a cool-down started by mistake would
    // show.
    EXPECT_EQ(damage.cooldown, 0.125f);

    // The actor's countdown lowers the cool-down, not below 0.
    Actor owner("owner", "", "");
    // A copy, so the owner starts with the 0.125 left above. The record has to be in the extras
    // for the owner's update to reach it.
    owner.GetExtras()->damage = WorldNew<DamageComponent>(damage);
    owner.Initialise();
    // The first step leaves 0.025 and the second would go to -0.075, which has to stop at 0.
    owner.Update(0.1f);
    owner.Update(0.1f);
    EXPECT_EQ(owner.extras->damage->cooldown, 0.0f);
}
