/*
 * Checks how an Actor takes property entries, and that its faster routes agree with the slow one.
 * A table of cases feeds entries to ReadProperty in text and in binary form and looks at the
 * fields they leave. The next test runs ReadPropertySteps twice per key, once with its flag true
 * and once false, and wants the same step and result. The last two are for binary setters and
 * health storage: an entry through TakeBinaryEntry must leave what ReadProperty leaves, and a
 * health record the actor makes must sit in the actor's own room. Each comparison uses newly built
 * actors, so no entry inherits state from an earlier one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/ActorStateCompare.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;
using Tools::PropertyNode;

namespace {

// One row of the table that EveryBaseKey runs. The entries go through one actor in order, so a
// later entry can depend on or undo what an earlier one did.
struct PropertyCase {
    const char* name;
    std::vector<PropertyNode> entries;  // read one after another
    // Entries before the last have no field of their own: the test expects each of them to be
    // taken.
    bool taken;                          // the result of the last
    // May be null. It runs after transformDirty is cleared, so a case can set its own starting
    // value there, as Unknown does with 0x5.
    std::function<void(Actor&)> prepare;
    // Called without a null test, so every row must supply it. It runs whether or not the last
    // entry was taken, which lets refused entries prove that they changed nothing.
    std::function<void(Actor&)> check;
};

// The game of these cases: a default wake radius and fade distances.
class PropertyGame : public TestGame {
public:
    // The au_d cases rely on this number: an entry of 0 replaces the prepared radius 5 with 250,
    // while -2 ends as 0 and not as the default.
    float GetDefaultWakeRadius() override { return 250.0f; }
    // Expected as fadeNear when a_ndd is read as 0. It differs from the far value, so a mix-up of
    // the two would show.
    float GetDefaultFadeNearDistance() override { return 30.0f; }
    float GetDefaultFadeFarDistance() override { return 60.0f; }
};

// Builds the rows anew on each call. The lambdas outlive this function, so the ones that need deg
// capture it by value.
std::vector<PropertyCase> Cases()
{
    // Degrees to radians, pi / 180. Rotation entries are in degrees and the stored angles in
    // radians: 10 becomes about 0.1745 and 90 becomes 1.5707963.
    const float deg = 0.017453292f;
    // Several rows pin down narrowing or "nothing made" rules. In a_gn, 300 is stored as 44, which
    // is 300 - 256. Rows that expect extras, moveSpeeds, health or fluid to stay null still expect
    // the entry to be taken: a zero or a lone dependent key is accepted without creating the
    // component.
    return {
        {"QRot", {PropertyNode::Vector("QRot", {0, 0.6f, 0, 0.8f})}, true, nullptr,
         [](Actor& a) {
             // The quaternion has unit length (0.36 + 0.64 = 1), so the exact comparisons below
             // hold even if it is normalised within float precision.
             EXPECT_EQ(a.orientation.quaternionValid, 1u);
             EXPECT_EQ(a.orientation.rotation.y, 0.6f);
             EXPECT_EQ(a.orientation.rotation.w, 0.8f);
         }},
        {"QRotThenRot", {PropertyNode::Vector("QRot", {0, 0, 0, 1}), PropertyNode::Vector("Rot", {0, 10, 0})}, true,
         nullptr,
         [deg](Actor& a) {
             // The later Rot must clear the mark set by QRot, since otherwise the older quaternion
             // would still count as valid beside the new angles.
             EXPECT_EQ(a.orientation.quaternionValid, 0u);
             EXPECT_FLOAT_EQ(a.orientation.euler.y, 10 * deg);
         }},
        {"Scale", {PropertyNode::Vector("Scale", {2, 3, 0})}, true, nullptr,
         [](Actor& a) {
             EXPECT_EQ(a.scale.y, 3.0f);
             EXPECT_EQ(a.scale.z, 0.0f);  // stored as read
         }},
        {"Id", {PropertyNode::Int("Id", 42)}, true, nullptr, [](Actor& a) { EXPECT_EQ(a.id, 42); }},
        {"a_fl", {PropertyNode::Int("a_fl", 7)}, true, nullptr, [](Actor& a) { EXPECT_EQ(a.a_fl, 7u); }},
        {"TurnOn", {PropertyNode::Int("TurnOn", 1)}, true, nullptr,
         [](Actor& a) { EXPECT_TRUE(a.behaviourFlags & Actor::kBehaviourStartOn); }},
        {"TurnOnFalse", {PropertyNode::Int("TurnOn", 1), PropertyNode::Text("TurnOn", "false")}, true, nullptr,
         [](Actor& a) { EXPECT_FALSE(a.behaviourFlags & Actor::kBehaviourStartOn); }},
        {"Name", {PropertyNode::Text("Name", "Bob")}, true, nullptr,
         [](Actor& a) { EXPECT_STREQ(a.GetName(), "Bob"); }},
        {"RelRot", {PropertyNode::Int("RelRot", 1)}, true, nullptr, [](Actor& a) { EXPECT_EQ(a.relRot, 1); }},
        {"Rot", {PropertyNode::Vector("Rot", {90, 0, 0})}, true, nullptr,
         [](Actor& a) { EXPECT_FLOAT_EQ(a.orientation.euler.x, 1.5707963f); }},
        {"Pos", {PropertyNode::Vector("Pos", {1, 2, 3})}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.position.z, 3.0f); }},
        {"PosUnreadable", {PropertyNode::Int("Pos", 5)}, false, nullptr,
         [](Actor& a) { EXPECT_EQ(a.position.x, 0.0f); }},
        {"a_gn", {PropertyNode::Int("a_gn", 300)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.splitRegionGroup, 44); }},
        {"InvisibleTrue", {PropertyNode::Text("Invisible", "true")}, true, nullptr,
         [](Actor& a) { EXPECT_FALSE(a.stateFlags & Actor::kStateVisible); }},
        {"InvisibleFalse", {PropertyNode::Text("Invisible", "false")}, true,
         [](Actor& a) { a.stateFlags &= ~Actor::kStateVisible; },
         [](Actor& a) { EXPECT_TRUE(a.stateFlags & Actor::kStateVisible); }},
        {"au_f", {PropertyNode::Int("au_f", 3)}, true, nullptr, [](Actor& a) { EXPECT_EQ(a.wake.flags, 3u); }},
        {"au_a", {PropertyNode::Float("au_a", 1.5f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.wake.a_au, 1.5f); }},
        {"au_dZeroIsTheDefault", {PropertyNode::Float("au_d", 0.0f)}, true,
         [](Actor& a) { a.wake.radius = 5.0f; }, [](Actor& a) { EXPECT_EQ(a.wake.radius, 250.0f); }},
        {"au_dNegative", {PropertyNode::Float("au_d", -2.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.wake.radius, 0.0f); }},
        {"au_d", {PropertyNode::Float("au_d", 7.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.wake.radius, 7.0f); }},
        {"Type", {PropertyNode::Int("Type", 0x2000)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.category, 0x2000u); }},
        {"Masks", {PropertyNode::Int("Collides", 3), PropertyNode::Int("Touches", 4), PropertyNode::Int("Ignores", 8)},
         true, nullptr,
         [](Actor& a) {
             // Three different values, so a mask written to the wrong field is noticed.
             EXPECT_EQ(a.collideMask, 3u);
             EXPECT_EQ(a.touchMask, 4u);
             EXPECT_EQ(a.ignoreMask, 8u);
         }},
        {"Counters", {PropertyNode::Int("Counters", 3)}, true, nullptr,
         [](Actor& a) {
             // An ASSERT inside a lambda returns from that lambda only. It keeps the next line
             // from following a null pointer, and the remaining rows still run.
             ASSERT_TRUE(a.extras && a.extras->counters);
             EXPECT_EQ(a.extras->counters->Count(), 3u);
         }},
        {"CountersZero", {PropertyNode::Int("Counters", 3), PropertyNode::Int("Counters", 0)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras->counters, nullptr); }},
        {"SpinYZero", {PropertyNode::Float("SpinY", 0.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"SpinY", {PropertyNode::Float("SpinY", 4.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_TRUE(a.extras && a.extras->spinPeriods);
             // One axis is enough to create the periods, and the axis that was not given stays 0.
             // A SpinY of 0 creates no extras at all.
             EXPECT_EQ(a.extras->spinPeriods->x, 0.0f);
             EXPECT_EQ(a.extras->spinPeriods->y, 4.0f);
         }},
        {"a_mtZero", {PropertyNode::Int("a_mt", 0)}, true, nullptr, [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"a_mt", {PropertyNode::Int("a_mt", 0x20)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras->a_mt, 0x20u); }},
        {"PathId", {PropertyNode::Int("PathId", 9)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras->pathId, 9); }},
        {"IsWorld", {PropertyNode::Int("IsWorld", 1)}, true, [](Actor& a) { a.collideMask = 1; },
         [](Actor& a) {
             EXPECT_EQ(a.category, 2u);
             // The bit is added and the mask is not replaced: prepare set 1, and 1 | 2 gives 3.
             EXPECT_EQ(a.collideMask, 3u);
         }},
        {"IsWorldFalse", {PropertyNode::Text("IsWorld", "false")}, true, [](Actor& a) { a.category = 8; },
         [](Actor& a) {
             // A false value is still taken but must not touch the category that prepare set, nor
             // add the mask bit.
             EXPECT_EQ(a.category, 8u);
             EXPECT_EQ(a.collideMask, 0u);
         }},
        {"a_son", {PropertyNode::Int("a_son", 0x40000)}, true, nullptr,
         [](Actor& a) { EXPECT_TRUE(a.stateFlags & 0x40000); }},
        {"a_soffCollides", {PropertyNode::Int("a_soff", 0x80)}, true,
         [](Actor& a) { a.stateFlags |= Actor::kStateCollides; },
         [](Actor& a) {
             EXPECT_FALSE(a.stateFlags & Actor::kStateCollides);
             // Clearing the state bit alone would not last, because later calls can turn collision
             // on again. This behaviour flag is what keeps it off, and the steps below try to undo
             // it.
             EXPECT_TRUE(a.behaviourFlags & Actor::kBehaviourStayNonCollidable);
             // A non-zero mask gives the actor something to collide with, so that the calls that
             // follow have a reason to turn collision on.
             a.collideMask = 1;
             a.SetBoundingRadius(1.0f, true);  // stays off
             EXPECT_FALSE(a.stateFlags & Actor::kStateCollides);
             a.touchMask = 1;
             a.Initialise();  // and through the set-up that turns collision on for masks
             EXPECT_FALSE(a.stateFlags & Actor::kStateCollides);
         }},
        {"a_soffVolumes", {PropertyNode::Int("a_soff", 0x20)}, true, nullptr,
         [](Actor& a) { EXPECT_TRUE(a.behaviourFlags & Actor::kBehaviourNoVolumes); }},
        {"a_hifEmpty", {PropertyNode::Text("a_hif", "")}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"a_hiiZero", {PropertyNode::Int("a_hii", 0)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"a_hii", {PropertyNode::Int("a_hii", 4)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras->history.item, 4); }},
        {"smTypeAloneMakesNothing", {PropertyNode::Int("smType", 1)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.moveSpeeds, nullptr); }},
        {"smTypeWithCategory0x20", {PropertyNode::Int("smType", 1)}, true, [](Actor& a) { a.category = 0x20; },
         [](Actor& a) {
             // Only the category from prepare differs from the row above, so it is what lets
             // smType create the record.
             ASSERT_NE(a.moveSpeeds, nullptr);
             EXPECT_EQ(a.moveSpeeds->smType, 1);
         }},
        {"MoveSpeeds", {PropertyNode::Float("FSpeed", 3.0f), PropertyNode::Float("PSpeed", 90.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_NE(a.moveSpeeds, nullptr);
             EXPECT_EQ(a.moveSpeeds->fSpeed, 3.0f);
             // pSpeed is converted from degrees to radians, while fSpeed is stored as read.
             EXPECT_FLOAT_EQ(a.moveSpeeds->pSpeed, 1.5707963f);
         }},
        {"a_nddNegative", {PropertyNode::Float("a_mdd", 20.0f), PropertyNode::Float("a_ndd", -5.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_NE(a.renderState, nullptr);
             // A negative near distance is raised to 0 and leaves the far distance of 20 alone.
             EXPECT_EQ(a.renderState->fadeNear, 0.0f);
             EXPECT_EQ(a.renderState->fadeFar, 20.0f);
         }},
        {"a_nddRaisesFar", {PropertyNode::Float("a_mdd", 20.0f), PropertyNode::Float("a_ndd", 50.0f)}, true,
         nullptr,
         [](Actor& a) {
             EXPECT_EQ(a.renderState->fadeNear, 50.0f);
             // Near may not pass far: with far at 20, a near of 50 pulls far up to 50.
             EXPECT_EQ(a.renderState->fadeFar, 50.0f);
         }},
        {"a_nddZeroIsTheDefault", {PropertyNode::Float("a_ndd", 0.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.renderState->fadeNear, 30.0f); }},
        {"RenderStateUnreadable", {PropertyNode::Float("a_alp", 0.5f), PropertyNode::Text("a_alp", "soft")}, false,
         nullptr, [](Actor& a) { EXPECT_EQ(a.renderState->alpha, 0.5f); }},
        {"ShadowSquare", {PropertyNode::Float("a_shl", 2.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_TRUE(a.extras && a.extras->shadow);
             // Only a_shl was given, and a_shw takes the same value. The reverse does not hold:
             // a_shw alone creates nothing.
             EXPECT_EQ(a.extras->shadow->a_shw, 2.0f);
         }},
        {"ShadowWithoutLength", {PropertyNode::Float("a_shw", 2.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"Mass", {PropertyNode::Float("Mass", 5.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_NE(a.physics, nullptr);
             EXPECT_EQ(a.physics->mass, 5.0f);
         }},
        {"Health", {PropertyNode::Float("Health", 100.0f), PropertyNode::Float("MaxHealth", 150.0f)}, true, nullptr,
         [](Actor& a) {
             // Order matters here. Health creates the record and MaxHealth then fills it in,
             // whereas MaxHealth alone is taken but leaves health null.
             ASSERT_NE(a.health, nullptr);
             EXPECT_EQ(a.health->maxHealth, 150.0f);
         }},
        {"MaxHealthAloneMakesNothing", {PropertyNode::Float("MaxHealth", 150.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.health, nullptr); }},
        {"Hold", {PropertyNode::Float("Hold", 3.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_NE(a.timers, nullptr);
             EXPECT_EQ(a.timers->holdTime, 3.0f);
         }},
        {"Hide", {PropertyNode::Float("Hide", 2.0f)}, true, nullptr,
         [](Actor& a) {
             // A positive Hide takes effect at once: the actor stops being alive and the time is
             // kept in its timers.
             EXPECT_EQ(a.alive, 0);
             EXPECT_EQ(a.timers->inactiveTime, 2.0f);
         }},
        {"HideZero", {PropertyNode::Float("Hide", 2.0f), PropertyNode::Float("Hide", 0.0f)}, true, nullptr,
         [](Actor& a) {
             // The second entry, 0, brings the actor back. The timers made by the first stay in
             // place, with their time reset.
             EXPECT_EQ(a.alive, 1);
             EXPECT_EQ(a.timers->inactiveTime, 0.0f);
         }},
        {"Fluid", {PropertyNode::Float("Density", 1.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_NE(a.fluid, nullptr);
             EXPECT_EQ(a.fluid->density, 1.0f);
             // Not given by the entry: this is the value expected in a record that Density alone
             // created.
             EXPECT_EQ(a.fluid->entryFactor, 1.0f);
         }},
        {"FluidDefaults", {PropertyNode::Float("a_fenm", 0.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.fluid, nullptr); }},
        {"ContactDamage", {PropertyNode::Int("ad_ty", 4), PropertyNode::Float("ad_td", -2.0f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_TRUE(a.extras && a.extras->damage);
             // Negative amounts are kept as they are. ad_ty comes first because a non-zero value
             // there creates the component that ad_td goes into.
             EXPECT_EQ(a.extras->damage->ad_td, -2.0f);
         }},
        {"ContactDamageWithoutCategories", {PropertyNode::Int("ad_ty", 0)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"KeySequence", {PropertyNode::Int("a_ksk", 1), PropertyNode::Text("a_ks", "up up down")}, true, nullptr,
         [](Actor& a) {
             ASSERT_TRUE(a.extras && a.extras->keySequence);
             // One step for each word of the text, so "up up down" gives 3.
             EXPECT_EQ(a.extras->keySequence->expectedCount, 3);
         }},
        {"Inte", {PropertyNode::Float("Inte", 2.5f)}, true, nullptr,
         [](Actor& a) {
             ASSERT_TRUE(a.extras && a.extras->inte);
             // The value is held through a pointer, so null stands for "not set"; an entry of 0
             // leaves it that way and creates no extras.
             EXPECT_EQ(*a.extras->inte, 2.5f);
         }},
        {"InteZero", {PropertyNode::Float("Inte", 0.0f)}, true, nullptr,
         [](Actor& a) { EXPECT_EQ(a.extras, nullptr); }},
        {"KeysAfterAComponentAreNotItsOwn", {PropertyNode::Float("Health", 100.0f), PropertyNode::Int("Wibble", 1)},
         false, nullptr, [](Actor& a) { EXPECT_EQ(a.health->health, 100.0f); }},
        {"Unknown", {PropertyNode::Int("Wibble", 1)}, false, [](Actor& a) { a.transformDirty = 0x5; },
         [](Actor& a) { EXPECT_EQ(a.transformDirty, 0x5); }},
    };
}

// The parameter is the form the entries are stored in, so every TEST_P of this fixture runs once
// for text and once for binary.
class ActorProperties : public ::testing::TestWithParam<Form> {
protected:
    // Members are built in this order and destroyed in reverse, so the game exists only while the
    // services do. The plain tests further down declare the pair in the same order.
    ServicesScope services;
    PropertyGame game;
};

} // namespace

// Runs every row on a new actor: clear the dirty bits, prepare, read the entries, then check.
TEST_P(ActorProperties, EveryBaseKey)
{
    for (const PropertyCase& c : Cases()) {
        // Names the row in each failure message, including failures raised inside the check
        // lambdas.
        SCOPED_TRACE(c.name);
        Actor actor("original", "", "");
        // Cleared so that the 0x0F expected after reading can only have come from the reads,
        // unless prepare sets bits itself.
        actor.transformDirty = 0;
        if (c.prepare)
            c.prepare(actor);
        EntryReader entries(GetParam(), c.entries);
        bool taken = false;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            taken = actor.ReadProperty(entries.Reader());
            if (i + 1 < c.entries.size()) {
                // Without this, an early entry that was refused would go unseen, since taken is
                // overwritten on each round.
                EXPECT_TRUE(taken);
                // Reading an entry does not move the reader on, so the loop does. It stops short
                // of moving past the last one.
                entries.Reader().Next();
            }
        }
        EXPECT_EQ(taken, c.taken);
        if (c.taken) {
            // Any entry taken marks all four low bits, even one that changed nothing, such as a
            // zero that makes no component.
            EXPECT_EQ(actor.transformDirty, 0x0F);
        }
        c.check(actor);
    }
}

// Supplies the two forms and names each run after its form. The test library wants these names
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, ActorProperties, ::testing::Values(Form::Text, Form::Binary),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(FormName(info.param)); });

namespace {

// A key with its case changed and with bytes beside its letters: the
// neighbours of the first and last bytes and each byte's other case.
std::vector<std::string> KeyVariants(const std::string& key)
{
    // Keeps variants to visible ASCII: space, control bytes, 0x7F and everything above it are left
    // out.
    auto printable = [](int c) { return c > ' ' && c < 0x7F; };
    // The key must not be empty, because size() - 1 is used here and as an index below. "Id" gives
    // "Id", "Idx" and "I".
    std::vector<std::string> out = {key, key + "x", key.substr(0, key.size() - 1)};
    std::string upper = key, lower = key, flipped = key;
    // The cast matters: toupper and tolower are undefined for negative values, which a plain char
    // may hold.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Flipping 0x20 swaps the case of a letter. Other bytes change only if the result is
    // printable: '_' would become 0x7F and so stays, and "a_mt" becomes "A_MT".
    for (char& c : flipped)
        if (printable(c ^ 0x20))
            c = char(c ^ 0x20);
    out.insert(out.end(), {upper, lower, flipped});
    // For "Id" the first byte gives 'H', 'J', 'i' and ')', and the last gives 'c', 'e' and 'D',
    // with 0x84 dropped. A one-letter key has the same first and last byte and gets these twice,
    // which costs only time.
    for (size_t at : {size_t(0), key.size() - 1})
        for (int delta : {-1, 1, 0x20, -0x20}) {
            std::string v = key;
            // Worked out as an int, so that a sum beyond the range of char is rejected before it
            // is narrowed.
            int c = static_cast<unsigned char>(v[at]) + delta;
            if (printable(c)) {
                v[at] = char(c);
                out.push_back(v);
            }
        }
    return out;
}

// Every known key read into the actor as a whole number and as a real
// one, and a sliding path follower: the components these make stay,
// so that their own readers see the later keys.
void GiveComponents(Actor& actor, Form form)
{
    // Both shapes are offered because a key may refuse one of them, so the results are ignored.
    // The value is 1 because 0 creates nothing for several keys, among them Counters, SpinY and
    // Inte.
    for (int32_t i = 0; i < Actor::PropertyKeyCount(); ++i) {
        EntryReader whole(form, PropertyNode::Int(Actor::PropertyKey(i), 1));
        actor.ReadPropertySteps(whole.Reader(), true);
        EntryReader real(form, PropertyNode::Float(Actor::PropertyKey(i), 1.0f));
        actor.ReadPropertySteps(real.Reader(), true);
    }
    EntryReader follower(form, PropertyNode::Int("SlidesOnPath", 1));
    actor.ReadPropertySteps(follower.Reader(), true);
}

} // namespace

// Gives the same entry to two matching actors, one by the full walk and one by the index, and
// requires the same step number and the same result. A difference means the index leads a key to
// the wrong step.
TEST_P(ActorProperties, IndexedDispatchEndsOnTheStepOfTheFullWalk)
{
    // The steps a key may reach follow from the key alone: its variants are
    // tried on a fresh actor, the keys themselves also with components.
    std::vector<std::string> keys = {"Wibble", "x", "Q", "au_", "SpinW", "SlidesOnPath", "PathSpeed"};
    for (int32_t i = 0; i < Actor::PropertyKeyCount(); ++i)
        keys.push_back(Actor::PropertyKey(i));
    // Holds variants of the known keys only, so the extra names in the list above are tried just
    // in the round with components.
    std::vector<std::string> variants;
    for (int32_t i = 0; i < Actor::PropertyKeyCount(); ++i)
        for (const std::string& v : KeyVariants(Actor::PropertyKey(i)))
            variants.push_back(v);
    // Counts the pairs really compared, since entries whose key does not survive the form are
    // skipped.
    int32_t compared = 0;
    for (bool withComponents : {false, true}) {
        for (const std::string& key : withComponents ? keys : variants) {
            // One value of each shape, and zero as well, because the value can decide whether a
            // step takes the entry.
            for (const PropertyNode& node : {PropertyNode::Int(key, 1), PropertyNode::Int(key, 0),
                                             PropertyNode::Float(key, 2.5f), PropertyNode::Vector(key, {1, 2, 3}),
                                             PropertyNode::Text(key, "x")}) {
                // Each route gets its own reader, so neither can disturb the other's position.
                EntryReader walked(GetParam(), node);
                EntryReader indexed(GetParam(), node);
                const char* read = indexed.Reader().GetKey();
                if (!read || CompareNoCase(key.c_str(), read) != 0)
                    continue;  // a key the text form cannot hold (it keeps keys in capitals)
                Actor a("a", "", "");
                Actor b("b", "", "");
                if (withComponents) {
                    GiveComponents(a, GetParam());
                    GiveComponents(b, GetParam());
                    // Each component made shows that its keys are among the known.
                    ASSERT_TRUE(b.physics && b.health && b.timers && b.fluid && b.moveSpeeds && b.spinInertia &&
                                b.renderState);
                    ASSERT_TRUE(b.extras && b.extras->platform && b.extras->angularSpin && b.extras->bounce &&
                                b.extras->shadow && b.extras->damage && b.extras->keySequence && b.extras->inte &&
                                b.extras->pathFollower);
                }
                // Both start from the same number, so a route that reports no step differs from
                // one that reports any step other than -2.
                int32_t walkStep = -2;
                int32_t indexStep = -2;
                // The flag true asks for the full walk over the steps, and false for the lookup by
                // key.
                bool walkTaken = a.ReadPropertySteps(walked.Reader(), true, &walkStep);
                bool indexTaken = b.ReadPropertySteps(indexed.Reader(), false, &indexStep);
                ASSERT_EQ(walkStep, indexStep) << key << " components " << withComponents;
                ASSERT_EQ(walkTaken, indexTaken) << key;
                ++compared;
            }
        }
    }
    // A floor that fails the test if the skip above starts to swallow most entries, which would
    // otherwise look like success.
    EXPECT_GT(compared, 8000);
}

// The binary entries' setters: for every key (and the key's case variants
// on a fresh actor) in every value shape, on a fresh actor, one with a
// health record and one with every component, an entry taken through the
// key's setter, or through ReadProperty when the setter declines, leaves the
// actor as ReadProperty alone does.
TEST(ActorBinarySetters, LeaveTheActorAsReadPropertyDoes)
{
    ServicesScope services;
    PropertyGame game;
    std::vector<std::string> keys = {"Wibble", "SlidesOnPath"};
    for (int32_t i = 0; i < Actor::PropertyKeyCount(); ++i)
        keys.push_back(Actor::PropertyKey(i));
    // Starts as a copy of the plain keys, so unknown names are tried on a fresh actor too.
    std::vector<std::string> variants = keys;
    for (int32_t i = 0; i < Actor::PropertyKeyCount(); ++i)
        for (const std::string& v : KeyVariants(Actor::PropertyKey(i)))
            variants.push_back(v);
    enum State { kFresh, kWithHealth, kWithComponents };
    // Entries taken by a setter, counted over all states.
    int32_t bySetter = 0;
    // With every component, only the keys some setter took before: the
    // others' setters decline whatever the actor has.
    std::vector<std::string> setKeys;
    // The order of the states matters: the first two passes fill setKeys and the last one walks
    // it.
    for (State state : {kFresh, kWithHealth, kWithComponents}) {
        for (const std::string& key : state == kFresh ? variants : state == kWithHealth ? keys : setKeys) {
            std::vector<PropertyNode> nodes = {PropertyNode::Int(key, 1), PropertyNode::Ints(key, {0, 6}),
                                               PropertyNode::Float(key, 2.5f), PropertyNode::Float(key, 0.0f),
                                               PropertyNode::Vector(key, {1, 2, 3})};
            // The shapes no setter takes, where the components cost most.
            if (state != kWithComponents)
                nodes.insert(nodes.end(), {PropertyNode::Float(key, -1.0f), PropertyNode::Vector(key, {1, 2}),
                                           PropertyNode::Vector(key, {1, 2, 3, 4}), PropertyNode::Text(key, "x"),
                                           PropertyNode::Int(key, -3), PropertyNode::Text(key, ""),
                                           PropertyNode::Text(key, "a text longer than the actor's own name")});
            for (const PropertyNode& node : nodes) {
                // Both have the same name, so the only thing that differs between them is the
                // route the entry takes.
                Actor a("a", "", "");
                Actor b("a", "", "");
                for (Actor* actor : {&a, &b}) {
                    if (state == kWithComponents) {
                        // Binary, to match the entry under test.
                        GiveComponents(*actor, Form::Binary);
                        // Settled again by the platform on any key it is shown.
                        actor->extras->platform->sag.time = 0.0f;
                    }
                    if (state == kWithHealth) {
                        EntryReader health(Form::Binary, PropertyNode::Float("Health", 5.0f));
                        actor->ReadProperty(health.Reader());
                    }
                    // The set-up reads mark the actor dirty as well. Clearing this last leaves
                    // only the marks made by the entry under test.
                    actor->transformDirty = 0;
                }
                EntryReader bySetters(Form::Binary, node);
                EntryReader byDispatch(Form::Binary, node);
                // This cast is not checked at run time. It holds because the reader was made with
                // Form::Binary.
                auto& reader = static_cast<BinaryPropertyReader&>(bySetters.Reader());
                // New for each entry, so nothing it holds is carried from one key to the next.
                PropertyReader::KeyLookup lookup;
                const bool set = a.TakeBinaryEntry(reader, lookup);
                // ReadProperty runs only if the setter declined, and on the same reader. A setter
                // that declines must therefore leave both the reader and the actor as they were.
                const bool taken = set || a.ReadProperty(reader);
                bySetter += set ? 1 : 0;
                // The state test also protects the loop: in the last pass setKeys is the list
                // being walked, and adding to it could move its storage under the iteration.
                if (set && state != kWithComponents && std::find(setKeys.begin(), setKeys.end(), key) == setKeys.end())
                    setKeys.push_back(key);
                ASSERT_EQ(taken, b.ReadProperty(byDispatch.Reader())) << key << " state " << state;
                ASSERT_EQ(ActorStateDifference(a, b), "") << key << " state " << state;
            }
        }
    }
    // If every setter declined, both actors would go through ReadProperty and agree without
    // proving anything. These floors make sure the setter route was used, and for enough spellings
    // of keys.
    EXPECT_GT(bySetter, 100);
    EXPECT_GE(setKeys.size(), 14u);
}

// The health record is made in the actor's own room however it is made; a
// record given from outside is freed by the actor (the sanitizer build
// finds a leak or a bad free here).
TEST(ActorHealthRoom, EveryWayOfMakingTheRecordUsesTheRoom)
{
    ServicesScope services;
    PropertyGame game;
    // Gives the address where a record in the actor's own storage would be. It is only compared
    // with pointers and never read through.
    auto room = [](Actor& a) { return reinterpret_cast<HealthInfo*>(a.healthRoom); };
    for (Form form : {Form::Text, Form::Binary}) {
        // The setter route exists for binary entries only, so the text form goes through
        // ReadProperty in both rounds.
        for (bool setters : {false, true}) {
            Actor a("a", "", "");
            EntryReader health(form, PropertyNode::Float("Health", 5.0f));
            PropertyReader::KeyLookup lookup;
            // The form is tested before the cast, which would be wrong for a text reader.
            const bool taken = setters && form == Form::Binary
                                   ? a.TakeBinaryEntry(static_cast<BinaryPropertyReader&>(health.Reader()), lookup)
                                   : a.ReadProperty(health.Reader());
            EXPECT_TRUE(taken);
            ASSERT_EQ(a.health, room(a));
            EXPECT_EQ(a.health->health, 5.0f);
        }
    }
    Actor made("made", "", "");
    // Here no entry is read: asking an actor without a record for one must create it, in the same
    // room.
    EXPECT_EQ(made.GetHealthRecord(), room(made));
    Actor given("given", "", "");
    // Nothing is expected of this record's values. What is tested is the end of the scope, where
    // the actor has to free it and must not take it for its own room.
    given.health = WorldNew<HealthInfo>();
    given.health->health = 3.0f;
    Actor replaced("replaced", "", "");
    replaced.health = WorldNew<HealthInfo>();
    HealthInfo from;
    from.maxHealth = 8.0f;
    // The actor already holds a record from outside. Afterwards health points to the room, so this
    // call is the last chance to free the old one.
    EXPECT_EQ(replaced.MakeHealthRecord(from), room(replaced));
    // The 8 comes from the local record, so the contents were copied over and not just the pointer
    // changed.
    EXPECT_EQ(replaced.health->maxHealth, 8.0f);
}
