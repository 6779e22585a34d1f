/*
 * Checks a fog record that holds a current and a target value for its range, density and colour.
 * Values come in from property keys or setters, Blend moves the current ones toward their targets
 * by a fixed fraction per call, and Apply hands the result to the current fog state, if there is
 * one. The last test follows the same path through a level: fog is copied in, blended by the
 * level's update, changed through the simulation services and pushed out when a scene is drawn.
 */
#include "Shared/World/Simulation/Lighting/FogSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Lighting/LightingTestSupport.h"

namespace {

using LightingTest::RecordingFogState;
using WorldTest::EntryReader;
using WorldTest::Form;
using Tools::PropertyNode;

// Writes the node as text or binary, reads it back into the record and returns whether the record
// took the key.
bool Read(FogSettings& fog, Form form, const PropertyNode& node)
{
    EntryReader entry(form, node);
    return fog.ReadProperty(entry.Reader());
}

// The form is the parameter, so the same expectations have to hold for text and for binary
// properties.
class FogKeys : public ::testing::TestWithParam<Form> {};

TEST_P(FogKeys, TableKeysSetTheTargetsAndTheColourKeyItsTargetOnly)
{
    FogSettings fog;
    EXPECT_EQ(fog.GetDensity(), 1.0f);
    EXPECT_EQ(fog.GetEnd(), 100.0f);
    EXPECT_EQ(fog.GetTargetEnd(), 0.0f);  // a new record drifts toward no fog
    // "f_c" alone leaves the distance targets untouched.
    ASSERT_TRUE(Read(fog, GetParam(), PropertyNode::Int("f_c", 0x00204080)));
    EXPECT_EQ(fog.GetPackedColor(), 0x00204080u);
    EXPECT_EQ(fog.GetTargetPackedColor(), 0x00204080u);
    // Red is the lowest byte of the packed colour and blue the third: 0x80 = 128 is read as x, and
    // 0x20 = 32 as z.
    EXPECT_NEAR(fog.GetColor().x, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(fog.GetColor().z, 32.0f / 255.0f, 1e-6f);
    EXPECT_EQ(fog.GetTargetEnd(), 0.0f);
    EXPECT_EQ(fog.GetTargetDensity(), 0.0f);

    // One distance key copies the whole current set into the targets, not just its own value. The
    // target density therefore becomes 1, although no density has been read yet.
    ASSERT_TRUE(Read(fog, GetParam(), PropertyNode::Float("f_ed", 250.0f)));
    EXPECT_EQ(fog.GetEnd(), 250.0f);
    EXPECT_EQ(fog.GetTargetEnd(), 250.0f);
    EXPECT_EQ(fog.GetTargetBegin(), 0.0f);
    EXPECT_EQ(fog.GetTargetDensity(), 1.0f);
    ASSERT_TRUE(Read(fog, GetParam(), PropertyNode::Float("f_bd", 20.0f)));
    ASSERT_TRUE(Read(fog, GetParam(), PropertyNode::Float("f_t", 0.25f)));
    ASSERT_TRUE(Read(fog, GetParam(), PropertyNode::Int("f_f", 5)));
    EXPECT_EQ(fog.GetTargetBegin(), 20.0f);
    EXPECT_EQ(fog.GetTargetDensity(), 0.25f);
    EXPECT_EQ(fog.GetFlags(), 5u);
    EXPECT_FALSE(Read(fog, GetParam(), PropertyNode::Float("f_x", 1.0f)));
}

INSTANTIATE_TEST_SUITE_P(FogSettings, FogKeys, ::testing::Values(Form::Text, Form::Binary));

TEST(FogSettings, ApplyRangeStretchesTheEndByTheDensity)
{
    // The range is 100 long, and its length is divided by the density: 100 / 0.5 = 200, so the end
    // moves to 10 + 200 = 210. Densities outside 0 to 1 are clamped before they are handed on. At
    // 0.01 and below the end is not stretched, while 0.02 already gives 10 + 5000.
    const struct {
        float density;
        float start, end, handed;
    } cases[] = {
        {0.5f, 10.0f, 210.0f, 0.5f}, {0.0f, 10.0f, 110.0f, 0.0f},  {-1.0f, 10.0f, 110.0f, 0.0f},
        {1.0f, 10.0f, 110.0f, 1.0f}, {3.0f, 10.0f, 110.0f, 1.0f},  {0.01f, 10.0f, 110.0f, 0.01f},
        {0.02f, 10.0f, 5010.0f, 0.02f},
    };
    for (const auto& c : cases) {
        RecordingFogState state;
        FogSettings fog;
        fog.SetRangeNow(10.0f, 110.0f);
        fog.SetDensityNow(c.density);
        fog.ApplyRange(state);
        EXPECT_FLOAT_EQ(state.Start(), c.start) << c.density;
        EXPECT_NEAR(state.End(), c.end, 1e-2f) << c.density;
        EXPECT_FLOAT_EQ(state.Density(), c.handed) << c.density;
    }
    // Without a fog state to name, the current one takes it.
    FogSettings fog;
    fog.SetRangeNow(10.0f, 110.0f);
    fog.SetDensityNow(0.5f);
    fog.ApplyRange();  // no fog state: nothing to do
    // Merely creating the recorder makes it the current fog state, which the call without an
    // argument then finds.
    RecordingFogState state;
    fog.ApplyRange();
    EXPECT_FLOAT_EQ(state.End(), 210.0f);
    EXPECT_FLOAT_EQ(state.Density(), 0.5f);
    EXPECT_EQ(state.ranges, 1);
}

TEST(FogSettings, ApplyHandsTheSwitchesRangeAndColourToTheCurrentFogState)
{
    FogSettings fog;
    // Each bit drives the switch of the same index: 0x6 is binary 110, so switch 0 is off and
    // switches 1 and 2 are on.
    fog.SetFlags(0x6);
    fog.SetColorNow(0xFF102030u);
    fog.Apply();  // no fog state: nothing to do
    RecordingFogState state;
    fog.Apply();
    EXPECT_EQ(state.m_flags[0], 0);
    EXPECT_EQ(state.m_flags[1], 1);
    EXPECT_EQ(state.m_flags[2], 1);
    EXPECT_EQ(state.Colour()[0], 0x30);
    EXPECT_EQ(state.Colour()[2], 0x10);
    EXPECT_EQ(state.End(), 100.0f);
    EXPECT_EQ(state.ranges, 1);
}

TEST(FogSettings, DistancesDriftByTheSameFractionEachUpdate)
{
    FogSettings fog;
    fog.SetRangeNow(0.0f, 0.0f);
    fog.SetTargetRange(0.0f, 100.0f);
    int32_t updates = 0;
    // The exact comparison can succeed only because the end snaps to its target once it is close.
    // The limit keeps a drift that never arrives from looping forever.
    while (fog.GetEnd() != 100.0f && updates < 1000) {
        fog.Blend();
        ++updates;
    }
    // Each update leaves 94 percent of the gap. 100 x 0.94^112 is about 0.098, the first value
    // below the snap distance of 0.1.
    EXPECT_EQ(updates, 112);

    // Within 0.1 of the target it snaps at once.
    FogSettings dense;
    dense.SetDensityNow(1.0f);
    dense.SetTargetDensity(0.95f);
    dense.Blend();
    EXPECT_EQ(dense.GetDensity(), 0.95f);
    // A new record drifts toward no fog.
    FogSettings fresh;
    fresh.Blend();
    EXPECT_NEAR(fresh.GetEnd(), 94.0f, 1e-4f);
    EXPECT_NEAR(fresh.GetDensity(), 0.94f, 1e-6f);
    // The frame time changes nothing: the fraction is per update.
    for (float dt : {0.0f, 0.016f, 0.5f}) {
        FogSettings timed;
        timed.Blend(dt);
        EXPECT_EQ(timed.GetEnd(), fresh.GetEnd()) << dt;
        EXPECT_EQ(timed.GetDensity(), fresh.GetDensity()) << dt;
    }
}

TEST(FogSettings, WhiteFadesToBlackInNinetyUpdates)
{
    FogSettings fog;
    fog.SetTargetColor(0xFF000000u);
    int32_t updates = 0;
    // The mask drops the top byte, which stays 0xFF and would keep the value from ever reaching 0.
    while ((fog.GetPackedColor() & 0x00FFFFFFu) != 0 && updates < 1000) {
        fog.Blend();
        ++updates;
        if (updates == 1) {
            EXPECT_NEAR(fog.GetColor().x, 0.94f, 1e-6f);
        }
    }
    // 0.94^90 is about 0.0038 and packs to a byte of 0, while 0.94^89, about 0.0041, still packs
    // to 1.
    EXPECT_EQ(updates, 90);
    const float left = fog.GetColor().x;
    EXPECT_GT(left, 0.0f);  // the 0.001 snap never applies
    fog.Blend();
    // Once the packed colours are equal the blend leaves the channels alone, so the small
    // remainder stays.
    EXPECT_EQ(fog.GetColor().x, left);
    EXPECT_EQ(fog.GetPackedColor(), 0xFF000000u);
}

TEST(FogSettings, ColourSettersClampAndSetTheTargetToo)
{
    FogSettings fog;
    // Out-of-range channels are clamped to 1 and 0, and 0.5 becomes 0x7F because the fraction is
    // cut off.
    fog.SetColor(2.0f, -1.0f, 0.5f);
    EXPECT_EQ(fog.GetPackedColor(), 0xFF7F00FFu);
    EXPECT_EQ(fog.GetTargetPackedColor(), 0xFF7F00FFu);
    fog.SetGreen(1.0f);
    EXPECT_EQ(fog.GetPackedColor(), 0xFF7FFFFFu);
    fog.SetRed(0.0f);
    fog.SetBlue(0.0f);
    EXPECT_EQ(fog.GetPackedColor(), 0xFF00FF00u);
    EXPECT_EQ(FogSettings::PackColor(1.0f, 1.0f, 1.0f), 0xFFFFFFFFu);
    // 0.999 already reaches 0xFF, while 0.0039 is cut to 0 and 0.004 gives 1.
    EXPECT_EQ(FogSettings::PackColor(0.999f, 0.0039f, 0.004f), 0xFF0100FFu);
}

// The level's fog: made with it, taken from its Deity, blended every update
// and pushed into the fog state for every view drawn.
TEST(FogSettings, TheLevelsFogComesFromItsDeityBlendsAndIsDrawn)
{
    LightingTest::LightingScope services;
    WorldTest::TestGame game;
    RecordingFogState state;
    Level level("fogged");
    ASSERT_NE(level.fog, nullptr);
    ASSERT_NE(level.lightManager, nullptr);

    FogSettings deityFog;
    deityFog.SetRangeNow(5.0f, 50.0f);
    deityFog.SetDensityNow(0.5f);
    deityFog.SetTargetRange(5.0f, 150.0f);
    services.simulation.CopyFogToLevel(&level, &deityFog);
    EXPECT_EQ(level.fog->GetEnd(), 50.0f);
    level.Update(0.0f);
    // The end moves 6 percent of the way from 50 to 150, to 56, even though the update is given a
    // time of 0.
    EXPECT_NEAR(level.fog->GetEnd(), 56.0f, 1e-4f);

    // The precache flags word is set and given back.
    EXPECT_EQ(services.simulation.SetFogFlags(&level, 1), 0u);
    EXPECT_EQ(services.simulation.SetFogFlags(&level, 0), 1u);

    // The channels' reads and writes.
    SimulationServices::FogValues values;
    ASSERT_TRUE(services.simulation.GetFogValues(&level, &values));
    EXPECT_EQ(values.density, 0.5f);
    // Channel -1 sets red, green and blue together; channel 2 below changes blue alone.
    services.simulation.SetFogColour(&level, -1, 0.5f);
    EXPECT_EQ(level.fog->GetPackedColor(), 0xFF7F7F7Fu);
    services.simulation.SetFogColour(&level, 2, 1.0f);
    EXPECT_EQ(level.fog->GetPackedColor(), 0xFFFF7F7Fu);
    // The current range is set after the last update, so no blend moves it before the scene is
    // drawn. With a density of 1 the end is not stretched and arrives as 2.
    services.simulation.SetFogRangeNow(&level, 1.0f, 2.0f);
    services.simulation.SetFogDensityNow(&level, 1.0f);

    Camera* camera = static_cast<Camera*>(level.CreateDefaultCamera());
    ASSERT_NE(camera, nullptr);
    level.DrawScene(camera);
    EXPECT_EQ(services.simulation.appliedFog, 1);
    EXPECT_EQ(state.End(), 2.0f);
    EXPECT_EQ(state.Colour()[2], 0xFF);
}

} // namespace
