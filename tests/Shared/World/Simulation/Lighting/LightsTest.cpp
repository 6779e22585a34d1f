/*
 * Checks how a light turns property text into scaled colours, how distance weighs a point light,
 * and how the light manager picks lights into four records. Tests build lights through the
 * fixture's Add, which also registers them, then call Select and read the shared record arrays it
 * filled. The first selection tests cover the ordinary path, with its merging down to four lights;
 * the last two cover the accent path, which a manager enters once it has been given an accent
 * light.
 */
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

namespace {

using Records = float[4][4];

// Owns the lights by unique_ptr so that the raw pointers given to the manager and to the tests
// stay valid while the vector grows.
class Lights : public ::testing::Test {
protected:
    // A light of the kind at the point; its range is half the scale.
    Light* Add(uint32_t kind, const Vec3& at, float range, const Vec3& colour, float intensity = 1.0f)
    {
        lights.push_back(std::make_unique<Light>("light", "", "", kind));
        Light* light = lights.back().get();
        light->SetPosition(at);
        light->SetScale(range * 2.0f, range * 2.0f, range * 2.0f);
        light->SetColour(colour);
        light->SetIntensity(intensity);
        manager.AddLight(light);
        return light;
    }
    int32_t Select(int32_t mode, const Vec3& point)
    {
        // An impossible colour, so a selection that fails to write the ambient shows up. The three
        // record arrays are not reset and keep the previous call's values until the manager
        // overwrites them.
        ambient = {-1.0f, -1.0f, -1.0f};
        return manager.SelectLights(mode, point, positions, colours, speculars, &ambient);
    }

    SimulationTest::TestHost host;
    LightManager manager;
    std::vector<std::unique_ptr<Light>> lights;
    // Each row is one light record. In the ordinary selection the fourth column of positions holds
    // a point light's range, that of colours is 1 for static and 0 for dynamic, and that of
    // speculars is the static share of the light.
    Records positions;
    Records colours;
    Records speculars;
    Vec3 ambient;
};

constexpr uint32_t kStaticPoint = Light::kStatic | Light::kPoint;
constexpr uint32_t kDynamicPoint = Light::kDynamic | Light::kPoint;

bool ReadLight(Light& light, const std::string& entry)
{
    // Wraps the entry as a single property line; Next must step onto it before the light can read
    // it. The text is declared before the reader, so it outlives it.
    std::string text = "* " + entry + "\n";
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    reader.Next();
    return light.ReadProperty(reader);
}

TEST_F(Lights, KeysSetTheColoursTimesTheIntensity)
{
    Light light("lamp", "Static Light Point", "", kStaticPoint);
    // The default intensity matters below: full red reads back as 1 x 0.5 = 0.5 until
    // LightIntensity changes it.
    EXPECT_FLOAT_EQ(light.GetIntensity(), 0.5f);
    EXPECT_TRUE(light.GetCategory() & Actor::kCategoryLight);
    EXPECT_TRUE(ReadLight(light, "LightColor = 33023"));  // 0x0080FF: red 255, green 128, blue 0
    EXPECT_NEAR(light.GetEffectiveColour().x, 0.5f, 1e-6f);
    EXPECT_NEAR(light.GetEffectiveColour().y, 0.5f * 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(light.GetEffectiveColour().z, 0.0f);
    EXPECT_TRUE(ReadLight(light, "LightIntensity = 2.0"));
    // A new intensity rescales the colour already read, and the result is not clamped to 1.
    EXPECT_NEAR(light.GetEffectiveColour().x, 2.0f, 1e-6f);
    // 16711680 is 0xFF0000: blue sits in the third byte, so z becomes 1 x 2 = 2.
    EXPECT_TRUE(ReadLight(light, "SpecularColor = 16711680"));
    EXPECT_NEAR(light.GetEffectiveSpecular().z, 2.0f, 1e-6f);
    EXPECT_TRUE(ReadLight(light, "Status = 1"));
    EXPECT_TRUE(light.IsOn());
    EXPECT_TRUE(ReadLight(light, "SunType = 2"));
    EXPECT_EQ(light.GetSunType(), 2);
    EXPECT_TRUE(ReadLight(light, "Distance = 7.5"));
    EXPECT_TRUE(ReadLight(light, "Radius = 3"));
    EXPECT_EQ(light.GetDistance(), 7.5f);
    EXPECT_EQ(light.GetRadius(), 3.0f);
    light.SetColour(Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(light.GetEffectiveColour().x, 2.0f, 1e-6f);
    // SetColor and GetColor work on the colour before intensity: 0.25 comes back unchanged, while
    // the effective green is 0.25 x 2 = 0.5.
    light.SetColor(Vec3{0.0f, 0.25f, 0.0f});
    Vec3 colour{9.0f, 9.0f, 9.0f};
    light.GetColor(colour);
    EXPECT_EQ(colour.x, 0.0f);
    EXPECT_EQ(colour.y, 0.25f);
    EXPECT_NEAR(light.GetEffectiveColour().y, 0.5f, 1e-6f);
    EXPECT_FALSE(ReadLight(light, "LightColor = blue"));
}

TEST_F(Lights, AddingTwiceAndRemovingAnAbsentLightGiveZero)
{
    Light* light = Add(kStaticPoint, {0, 0, 0}, 5.0f, {1, 1, 1});
    // A duplicate is refused without a second entry, which is why one removal is enough below.
    EXPECT_EQ(manager.AddLight(light), 0);
    EXPECT_EQ(manager.GetLightCount(), 1);
    EXPECT_EQ(manager.RemoveLight(light), 1);
    EXPECT_EQ(manager.RemoveLight(light), 0);
    EXPECT_EQ(manager.AddLight(nullptr), 0);
}

TEST_F(Lights, RequestKindsMapToModes)
{
    // Pairs of request and expected mode. Requests 0, 3 and -1 fall back to mode 0, so 3 is not
    // treated as 1 and 2 combined.
    const int32_t cases[][2] = {{1, 2}, {2, 3}, {4, 1}, {0, 0}, {3, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LightManager::ModeForRequest(c[0]), c[1]) << c[0];
}

TEST_F(Lights, APointLightAtItsRangeAddsNothingAndAtItsCentreItsWholeColour)
{
    Light* light = Add(kDynamicPoint, {10, 0, 0}, 4.0f, {0.5f, 0.25f, 0.25f});
    // The point is exactly 4 from the light, equal to its range, so the boundary itself counts as
    // out of reach.
    EXPECT_EQ(LightManager::PointLightWeight(light, {14, 0, 0}, 0.0f), 0.0f);
    EXPECT_NEAR(LightManager::PointLightWeight(light, {10, 0, 0}, 0.0f), 1.0f, 1e-3f);
    // A receiver of radius 1 is reached from one unit further out.
    EXPECT_GT(LightManager::PointLightWeight(light, {14.1f, 0, 0}, 1.0f), 0.0f);

    Vec3 where, colour, specular;
    // A result of 0 still fills the outputs: a position 100 up, a white colour and a black
    // specular.
    EXPECT_EQ(manager.ComputeLightingAtPoint(false, {14, 0, 0}, 0.0f, &where, &colour, &specular), 0);
    EXPECT_EQ(where.y, 100.0f);
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_EQ(specular.x, 0.0f);
    ASSERT_EQ(manager.ComputeLightingAtPoint(false, {10, 0, 0}, 0.0f, &where, &colour, &specular), 1);
    EXPECT_NEAR(where.x, 10.0f, 1e-4f);
    // total = weight (about 1) x colour sum (1): the colour comes out whole.
    EXPECT_NEAR(colour.x, 0.5f, 1e-3f);

    // Dynamic only skips a static light; ambient and accent lights never count.
    manager.RemoveLight(light);
    Add(kStaticPoint, {0, 0, 0}, 4.0f, {1, 1, 1});
    Add(Light::kStatic | Light::kAmbient, {0, 0, 0}, 4.0f, {1, 1, 1});
    EXPECT_EQ(manager.ComputeLightingAtPoint(true, {0, 0, 0}, 0.0f, &where, &colour, &specular), 0);
    EXPECT_EQ(manager.ComputeLightingAtPoint(false, {0, 0, 0}, 0.0f, &where, &colour, &specular), 1);
}

TEST_F(Lights, ADirectionalLightIsFarAlongItsDirection)
{
    // For a directional light the position serves as the direction, and a range of 0 does not
    // exclude it. The reported place is the point plus 100 times that direction: (5, 100, 0).
    Add(Light::kDynamic | Light::kDirectional, {0, 1, 0}, 0.0f, {1, 1, 1});
    Vec3 where, colour, specular;
    ASSERT_EQ(manager.ComputeLightingAtPoint(false, {5, 0, 0}, 0.0f, &where, &colour, &specular), 1);
    EXPECT_NEAR(where.x, 5.0f, 1e-4f);
    EXPECT_NEAR(where.y, 100.0f, 1e-3f);

    ASSERT_EQ(Select(0, {5, 0, 0}), 1);
    // Selection places the light 1000 along its direction, where ComputeLightingAtPoint uses 100.
    EXPECT_NEAR(positions[0][1], 1000.0f, 1e-2f);
    EXPECT_EQ(positions[0][3], -10000000.0f);  // the source record as it is
    EXPECT_NEAR(colours[0][0], 0.5f, 1e-6f);  // halved outside mode 1
    EXPECT_EQ(colours[0][3], 0.0f);           // dynamic
}

TEST_F(Lights, NoLightsGiveTheDefaults)
{
    // An empty manager still writes all it returns, with an ambient of 1; the next tests show
    // other fallbacks once a light is registered.
    EXPECT_EQ(Select(0, {0, 0, 0}), 0);
    EXPECT_EQ(positions[2][1], 100.0f);
    EXPECT_EQ(colours[3][3], 1.0f);
    EXPECT_EQ(ambient.x, 1.0f);
}

TEST_F(Lights, AnAmbientLightAloneGivesItsColourAndTheNoCandidateOutputs)
{
    Add(Light::kStatic | Light::kAmbient, {2, 4, 6}, 1.0f, {0.2f, 0.3f, 0.4f});
    // Ambient lights are not counted as selected, hence 0, but the light's place is copied into
    // all four positions, with black colours.
    EXPECT_EQ(Select(0, {0, 0, 0}), 0);
    EXPECT_NEAR(ambient.y, 0.3f, 1e-6f);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(positions[s][0], 2.0f);
        EXPECT_EQ(positions[s][2], 6.0f);
        EXPECT_EQ(positions[s][3], 1.0f);
        EXPECT_EQ(colours[s][0], 0.0f);
    }
    // No active light at all: the positions point up.
    lights[0]->SetAlive(false);
    EXPECT_EQ(Select(0, {0, 0, 0}), 0);
    EXPECT_EQ(positions[0][1], 1.0f);
    EXPECT_NEAR(ambient.x, 0.1f, 1e-6f);
}

TEST_F(Lights, APointLightInReachIsDeliveredWithItsStrength)
{
    Add(kStaticPoint, {3, 0, 0}, 6.0f, {1, 0, 0});
    Add(kStaticPoint, {30, 0, 0}, 6.0f, {0, 1, 0});  // out of reach
    ASSERT_EQ(Select(0, {0, 0, 0}), 1);
    EXPECT_EQ(positions[0][0], 3.0f);
    EXPECT_EQ(positions[0][3], 6.0f);  // sqrt of range²
    EXPECT_EQ(colours[0][0], 0.5f);
    EXPECT_EQ(colours[0][3], 1.0f);
    EXPECT_EQ(speculars[0][3], 1.0f);  // all of the light is static
    // The unused second record has a zero range, yet the static share is written there as well.
    EXPECT_EQ(positions[1][3], 0.0f);
    EXPECT_EQ(speculars[1][3], 1.0f);
    EXPECT_NEAR(ambient.x, 0.1f, 1e-6f);
    // Mode 1 takes dynamic lights only, and every one of them at full colour.
    EXPECT_EQ(Select(1, {0, 0, 0}), 0);
    // This light is 40 away with a range of 1, so it is delivered only because mode 1 ignores
    // reach; its blue stays 1 instead of being halved.
    Add(kDynamicPoint, {40, 0, 0}, 1.0f, {0, 0, 1});
    ASSERT_EQ(Select(1, {0, 0, 0}), 1);
    EXPECT_EQ(colours[0][2], 1.0f);
}

TEST_F(Lights, SixLightsOfOneKindAreMergedToFour)
{
    // Two close, weak pairs (far from the point, toward +x and +z) and two
    // near lights; the pairs merge.
    Add(kStaticPoint, {9, 0, 0}, 10.0f, {1, 0, 0});
    Add(kStaticPoint, {9, 0.5f, 0}, 10.0f, {0, 1, 0});
    Add(kStaticPoint, {0, 0, 9}, 10.0f, {1, 0, 0});
    Add(kStaticPoint, {0, 0.5f, 9}, 10.0f, {0, 0, 1});
    Add(kStaticPoint, {1, 0, 0}, 10.0f, {1, 1, 1});
    Add(kStaticPoint, {-1, 0, 0}, 10.0f, {1, 1, 1});
    ASSERT_EQ(Select(0, {0, 0, 0}), 4);
    // The nearest (d² 1, the first of the two) leads.
    EXPECT_EQ(positions[0][0], 1.0f);
    // Merged pairs carry both colours, halved.
    EXPECT_EQ(colours[1][0], 0.5f);
    EXPECT_EQ(colours[1][1], 0.5f);
    EXPECT_EQ(colours[2][0], 0.5f);
    EXPECT_EQ(colours[2][2], 0.5f);
    EXPECT_EQ(speculars[1][3], 1.0f);
    EXPECT_EQ(colours[3][0], 0.5f);
    // Records are not sorted by distance: the other near light, also at squared distance 1, comes
    // after both merged pairs.
    EXPECT_EQ(positions[3][0], -1.0f);
}

TEST_F(Lights, OnlyLightsOfOneKindMerge)
{
    // Four static points, a dynamic point and a directional light: only
    // the static points merge, the other two stay whole.
    Add(kStaticPoint, {1, 0, 0}, 10.0f, {1, 0, 0});
    Add(kStaticPoint, {2, 0, 0}, 10.0f, {1, 0, 0});
    Add(kStaticPoint, {3, 0, 0}, 10.0f, {1, 0, 0});
    Add(kStaticPoint, {4, 0, 0}, 10.0f, {1, 0, 0});
    Add(kDynamicPoint, {0, 0, 2}, 10.0f, {0, 0, 1});
    Add(Light::kDynamic | Light::kDirectional, {0, 1, 0}, 0.0f, {0, 1, 0});
    ASSERT_EQ(Select(0, {0, 0, 0}), 4);
    // Totals over all records are used so that the test does not depend on which record each light
    // lands in.
    float red = 0.0f;
    int blue = 0;
    int green = 0;
    for (int s = 0; s < 4; ++s) {
        red += colours[s][0];
        // The light must still be marked dynamic at its own halved colour, which rules out a merge
        // with a static one.
        blue += colours[s][2] == 0.5f && colours[s][3] == 0.0f;
        green += colours[s][1] == 0.5f && positions[s][3] == -10000000.0f;
    }
    EXPECT_FLOAT_EQ(red, 2.0f);  // four halves, in two records
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(green, 1);
    // Merging keeps the static share of the light.
    EXPECT_GT(speculars[0][3], 0.0f);
    EXPECT_LT(speculars[0][3], 1.0f);
}

TEST_F(Lights, AnAccentLightSwitchesToTheAccentSelection)
{
    Add(kStaticPoint, {2, 0, 0}, 10.0f, {1, 1, 1});
    Add(kDynamicPoint, {0, 2, 0}, 10.0f, {1, 0, 0});
    EXPECT_FALSE(manager.UsesAccentSelection());
    Light* accent = Add(Light::kStatic | Light::kAccent, {0, 0, 2}, 10.0f, {0, 0, 1});
    EXPECT_TRUE(manager.UsesAccentSelection());
    // Removing the accent light does not switch back, so the manager's mode of selection depends
    // on its history and not just on the lights it holds now.
    manager.RemoveLight(accent);
    EXPECT_TRUE(manager.UsesAccentSelection());  // for the rest of its life
    manager.AddLight(accent);

    // Mode 0: the accent light is skipped; static in group 0, dynamic in 1.
    ASSERT_EQ(Select(0, {0, 0, 0}), 2);
    EXPECT_NEAR(positions[0][0], 2.0f, 1e-4f);
    EXPECT_NEAR(positions[1][1], 2.0f, 1e-4f);
    EXPECT_NEAR(colours[0][0], 0.5f, 1e-6f);
    EXPECT_EQ(colours[0][3], 1.0f);
    EXPECT_EQ(colours[1][3], 0.0f);
    EXPECT_EQ(positions[2][3], 0.0f);
    // Mode 3 takes it into group 2.
    ASSERT_EQ(Select(3, {0, 0, 0}), 3);
    EXPECT_NEAR(positions[2][2], 2.0f, 1e-4f);
    EXPECT_NEAR(colours[2][2], 0.5f, 1e-6f);
    // Mode 1: the dynamic light alone, in group 0, at full colour.
    ASSERT_EQ(Select(1, {0, 0, 0}), 1);
    EXPECT_NEAR(positions[0][1], 2.0f, 1e-4f);
    EXPECT_EQ(colours[0][0], 1.0f);
    EXPECT_EQ(colours[0][3], 0.0f);
    // The static share reads 1 here although the only light delivered is dynamic, so on this path
    // it can't be used to tell the kinds apart.
    EXPECT_EQ(speculars[0][3], 1.0f);
    // Out of everyone's reach, group 0 points up.
    ASSERT_EQ(Select(0, {100, 0, 0}), 0);
    EXPECT_EQ(positions[0][1], 100.0f);
    EXPECT_EQ(positions[0][3], 1.0f);
}

TEST_F(Lights, TheAccentSelectionWithoutLightsGivesThreeFixedLights)
{
    LightManager accentOnly;
    Light accent("a", "", "", Light::kStatic | Light::kAccent);
    // Adding and removing the light leaves the manager empty but switched to the accent path, so
    // it reports three lights where an empty ordinary manager reports 0.
    accentOnly.AddLight(&accent);
    accentOnly.RemoveLight(&accent);
    // A null ambient pointer is accepted here; the mode 1 call below leaves the argument to its
    // default.
    ASSERT_EQ(accentOnly.SelectLights(0, {0, 0, 0}, positions, colours, speculars, nullptr), 3);
    EXPECT_EQ(positions[0][2], -10000.0f);
    EXPECT_EQ(positions[1][3], 1000000.0f);
    EXPECT_EQ(colours[2][0], 1.0f);
    ASSERT_EQ(accentOnly.SelectLights(1, {0, 0, 0}, positions, colours, speculars), 3);
    // Mode 1 keeps the count of three but turns the third light's red from 1 to 0.
    EXPECT_EQ(colours[2][0], 0.0f);
}

} // namespace
