/*
 * Checks the simulation services with real levels: lights added to a level are found by that
 * level's own manager, and fog settings travel from a free-standing object into the level and on
 * to the program's fog state. The fixture installs the services globally before each test body,
 * because a level's light manager and fog are expected to exist as soon as the level is
 * constructed.
 */
#include "App/Game/GameSimulationServices.h"

#include <gtest/gtest.h>

#include "App/Game/FogStateManager.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"

namespace {

class InstalledSimulation : public ::testing::Test {
protected:
    InstalledSimulation() { GetWorldServices().simulation = &simulation; }
    ~InstalledSimulation() override { GetWorldServices().simulation = nullptr; }

    GameSimulationServices simulation;
};

TEST_F(InstalledSimulation, ALevelsLightsAreSelectedByItsOwnManager)
{
    Level level("lit");
    ASSERT_NE(level.lightManager, nullptr);
    Light* lamp = new Light("lamp", "Static Light Point", "", Light::kStatic | Light::kPoint);
    // One unit from the point that is lit below, well inside the scale of 8.
    lamp->SetPosition(Vec3{1.0f, 0.0f, 0.0f});
    lamp->SetScale(8.0f, 8.0f, 8.0f);
    lamp->SetColour(Vec3{1.0f, 1.0f, 1.0f});
    level.AddActor(lamp, nullptr);
    Actor* plain = new Actor("plain", "", "");
    plain->category |= Actor::kCategoryLight;  // not a Light: not listed
    level.AddActor(plain, nullptr);
    EXPECT_EQ(level.lightManager->GetLightCount(), 1);

    float positions[4][4], colours[4][4], speculars[4][4];
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(simulation.SelectLights(&level, 0, Vec3{0.0f, 0.0f, 0.0f}, positions, colours, speculars, &ambient),
              1);
    EXPECT_EQ(positions[0][0], 1.0f);
    // Nothing here sets an ambient colour, so 0.1 is what a fresh level gives.
    EXPECT_FLOAT_EQ(ambient.x, 0.1f);
    Vec3 where, colour, specular;
    EXPECT_EQ(simulation.ComputeLightingAtPoint(&level, false, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, &where, &colour,
                                                &specular),
              1);
    // Removal takes the lamp off the manager's list and hands it back to the test, which then
    // deletes it.
    level.RemoveActor(lamp);
    EXPECT_EQ(level.lightManager->GetLightCount(), 0);
    delete lamp;
}

TEST_F(InstalledSimulation, TheLevelsFogReachesTheProgramsFogState)
{
    FogStateManager manager(nullptr);
    Level level("misty");
    ASSERT_NE(level.fog, nullptr);
    FogSettings* deity = simulation.CreateFogSettings();
    deity->SetRangeNow(10.0f, 110.0f);
    deity->SetDensityNow(0.5f);
    simulation.CopyFogToLevel(&level, deity);
    // The source is deleted before the fog is applied, so the level must hold its own copy of the
    // values.
    simulation.DeleteFogSettings(deity);
    simulation.ApplyFog(&level);
    EXPECT_EQ(manager.Fog().Start(), 10.0f);
    // The end is not the 110 that was set: 210 is the start, 10, plus twice the 100 between start
    // and end.
    EXPECT_EQ(manager.Fog().End(), 210.0f);
    EXPECT_EQ(manager.Fog().Density(), 0.5f);
}

} // namespace
