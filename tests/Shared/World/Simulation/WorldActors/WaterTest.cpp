// Water: its keys and defaults, never collidable, and touches that raise
// nothing.
#include "Shared/World/Simulation/WorldActors/Water.h"

#include <gtest/gtest.h>

#include <vector>

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// A water surface that records the causes raised on it.
class RecordingWater : public ::Water {
public:
    RecordingWater() : ::Water("pond", "", "") {}
    // Notes the id before the base class handles it, so a cause is recorded whatever the base does
    // with it.
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        causes.push_back(id);
        ::Water::FireCause(id, other, argument);
    }
    std::vector<int32_t> causes;
};

} // namespace

// Runs each test once with text entries and once with binary ones.
class WaterSurfaces : public ::testing::TestWithParam<Form> {
protected:
    // Declared before the level so that it is set up first and torn down last.
    SimulationTest::TestHost host;
    Level level{"pond"};
};

TEST_P(WaterSurfaces, ReadTheirFiveKeysWithTheirDefaults)
{
    ::Water plain("plain", "", "");
    // An untouched surface shows the defaults that hold when the data leaves a key out.
    EXPECT_EQ(plain.GetData().tessellation, 64);
    EXPECT_EQ(plain.GetData().viscosity, 1.0f);
    EXPECT_EQ(plain.GetData().dampening, 0.0f);
    EXPECT_EQ(plain.GetData().perturbation, 0.5f);
    EXPECT_EQ(plain.GetData().initialRipple, 1);
    EXPECT_FALSE(plain.IsVisible());

    ::Water tuned("tuned", "", "");
    // Each value differs from its default, so a key that was ignored or stored in the wrong field
    // would show.
    for (const PropertyNode& key :
         {PropertyNode::Float("Viscosity", 2.0f), PropertyNode::Float("Dampening", 0.25f),
          PropertyNode::Float("Perturbation", 0.75f), PropertyNode::Int("InitialRipple", 0),
          PropertyNode::Int("Tesselation", 32)}) {
        EntryReader entry(GetParam(), key);
        EXPECT_TRUE(tuned.ReadProperty(entry.Reader())) << key.Key();
    }
    EXPECT_EQ(tuned.GetData().viscosity, 2.0f);
    EXPECT_EQ(tuned.GetData().dampening, 0.25f);
    EXPECT_EQ(tuned.GetData().perturbation, 0.75f);
    EXPECT_EQ(tuned.GetData().initialRipple, 0);
    EXPECT_EQ(tuned.GetData().tessellation, 32);
    // Spelled as the data spells it: "Tessellation" is not a water key.
    EntryReader wrong(GetParam(), PropertyNode::Int("Tessellation", 8));
    // Only the effect is checked, not the return value: the tessellation must stay 32 and not
    // become 8.
    tuned.ReadProperty(wrong.Reader());
    EXPECT_EQ(tuned.GetData().tessellation, 32);
}

TEST_P(WaterSurfaces, NeverCollideAndRaiseNothingWhenTouched)
{
    auto* water = new RecordingWater();
    // Data that asks for collisions is overruled.
    water->collideMask = 1;
    // Both masks are set before the water is added, so that its initialisation has something to
    // overrule.
    water->touchMask = 1;
    Level::AddAndInitialiseActor(&level, water, nullptr);
    EXPECT_FALSE(water->IsCollidable());

    auto* swimmer = new SimulationTest::TestActor();
    EXPECT_EQ(level.AddAndInitialiseActor(swimmer), swimmer);  // the level's own form, no parent
    EXPECT_EQ(swimmer->GetLevel(), &level);
    ContactRecord contact;
    // Initialising may raise causes of its own, which must not be counted against the touches
    // below.
    water->causes.clear();  // those of its set-up
    // Both touch calls are tried directly, since a surface that is not collidable would not be
    // expected to receive them by itself.
    EXPECT_FALSE(water->OnTouched(swimmer, &contact));
    EXPECT_EQ(water->Touched(swimmer, &contact), 0);
    EXPECT_TRUE(water->causes.empty());
    EXPECT_EQ(swimmer->damageTaken, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Forms, WaterSurfaces, ::testing::Values(Form::Text, Form::Binary));
