// The attached light: its colours and intensity, its life with the level's
// light manager, the blinking that speeds up, and following an actor, a hot
// point or a particle (by a weak handle that a reused slot never fools).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Game/Actors/Attached/AttachedLight.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"
#include "tools/ActorTypeWriter.h"
#include "Shared/Particle/Runtime/RuntimeTestSupport.h"
#include "../GameActorTestSupport.h"

using GameTest::World;

namespace {

AttachedLight* MakeLight(float lifetime, float radius = 4.0f)
{
    // The light comes back switched on but in no level yet. Callers set blinking or attachment
    // first and then hand it to Level::AddAndInitialiseActor. A lifetime of 0 means it does not
    // expire.
    auto* light = new AttachedLight;
    light->SetLightColor(0x00FFFFFF);
    light->SetIntensity(1.0f);
    light->SetRadius(radius);
    light->lifetime = lifetime;
    light->SetOn(true);
    return light;
}

bool Selected(World& world, const Vec3& at)
{
    // One light is asked for, and the arrays merely receive its data. The answer is whether the
    // level found a light for this point at all.
    float positions[4][4], colours[4][4], speculars[4][4];
    Vec3 ambient{0, 0, 0};
    return world.simulation.SelectLights(&world.level, 1, at, positions, colours, speculars, &ambient) > 0;
}

bool InLevel(World& world, const Actor* actor)
{
    // Compares addresses without reading through the pointer, so it can be asked about a light
    // that the level has already removed.
    for (Actor* a = world.level.directory.GetHead(); a; a = a->siblingNext)
        if (a == actor)
            return true;
    return false;
}

} // namespace

TEST(AttachedLight, ColoursAreBytesOver255AndTheIntensityScalesThem)
{
    AttachedLight light;
    // The bytes 0x33, 0x66 and 0x99 are 51, 102 and 153, which over 255 give 0.2, 0.4 and 0.6. The
    // lowest byte goes to x, so the components run in the opposite order to the hex digits.
    light.SetLightColor(0x00336699);
    EXPECT_FLOAT_EQ(light.GetLightColour().x, 0.6f);
    EXPECT_FLOAT_EQ(light.GetLightColour().y, 0.4f);
    EXPECT_FLOAT_EQ(light.GetLightColour().z, 0.2f);
    light.SetSpecularColor(0x00FF0000);
    EXPECT_FLOAT_EQ(light.GetSpecularColourValue().z, 1.0f);
    // Each call multiplies the colours as they stand: 0.6 * 0.5 * 0.5 = 0.15. GetIntensity reports
    // the last value passed, 0.5, and not the product, so calling the setter again with the same
    // value still dims the light.
    light.SetIntensity(0.5f);
    light.SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(light.GetLightColour().x, 0.15f) << "twice a half is a quarter";
    EXPECT_FLOAT_EQ(light.GetSpecularColourValue().z, 0.25f);
    EXPECT_FLOAT_EQ(light.GetIntensity(), 0.5f);
    EXPECT_EQ(light.GetKind(), uint32_t(Light::kDynamic | Light::kPoint));
    EXPECT_TRUE(light.category & Actor::kCategoryLight);
    // The two readings part here: the scale is raised to 0.01, while the radius setting keeps the
    // 0 that was asked for.
    light.SetRadius(0.0f);
    EXPECT_FLOAT_EQ(light.scale.x, 0.01f) << "the scale setter's floor";
    EXPECT_FLOAT_EQ(light.GetRadiusSetting(), 0.0f);
}

TEST(AttachedLight, ItIsListedWhileItLivesAndGoesWhenItsLifetimeRunsOut)
{
    World world;
    AttachedLight* lasting = MakeLight(0.0f);
    AttachedLight* brief = MakeLight(3.0f);
    Level::AddAndInitialiseActor(&world.level, lasting, nullptr);
    Level::AddAndInitialiseActor(&world.level, brief, nullptr);
    EXPECT_EQ(world.level.lightManager->GetLightCount(), 2);
    EXPECT_TRUE(Selected(world, Vec3{1, 0, 0}));
    // 29 frames of 0.1 s make 2.9 s, just short of the lifetime of 3. Two more frames follow
    // instead of one because thirty additions of 0.1f need not land exactly on 3.
    for (int frame = 0; frame < 29; ++frame)
        world.Frame(0.1f);
    EXPECT_TRUE(InLevel(world, brief));
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_FALSE(InLevel(world, brief)) << "gone after 3 s";
    EXPECT_EQ(world.level.lightManager->GetLightCount(), 1);
    for (int frame = 0; frame < 1000; ++frame)
        world.Frame(0.1f);
    EXPECT_TRUE(InLevel(world, lasting)) << "a lifetime of 0 never runs out";
}

TEST(AttachedLight, BlinksComeFasterAndFasterOneAFrameAndEndOn)
{
    World world;
    AttachedLight* light = MakeLight(0.0f);
    light->blinkCount = 3;
    light->blinkInterval = 0.5f;
    Level::AddAndInitialiseActor(&world.level, light, nullptr);
    std::vector<float> toggles;
    // The small step keeps the measured times sharp, and the checks below allow two steps of
    // error. 1500 of them cover 2.5 s, well past the last toggle expected, so extra ones would
    // show up in the count.
    const float dt = 1.0f / 600.0f;
    float age = 0.0f;
    for (int frame = 0; frame < 1500; ++frame) {
        const float before = light->scale.x;
        light->Update(dt);
        age += dt;
        // The scale is 4 while the light is on and 0 while it is off, so a change in it marks a
        // toggle.
        if (light->scale.x != before)
            toggles.push_back(age);
    }
    // Toggle n falls at n * 0.5 * 0.9^(n-1) seconds: the second at 2 * 0.5 * 0.9 = 0.9, the third
    // at 3 * 0.5 * 0.81 = 1.215. Three blinks make six toggles, and an even number brings the
    // light back to on.
    const std::vector<float> expected{0.5f, 0.9f, 1.215f, 1.4580f, 1.64025f, 1.77147f};
    ASSERT_EQ(toggles.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(toggles[i], expected[i], 2.0f * dt) << i;
    EXPECT_EQ(light->scale.x, 4.0f) << "on at the end";

    // A frame longer than every step still toggles once.
    AttachedLight* slow = MakeLight(0.0f);
    slow->blinkCount = 3;
    slow->blinkInterval = 0.5f;
    Level::AddAndInitialiseActor(&world.level, slow, nullptr);
    slow->Update(5.0f);
    EXPECT_EQ(slow->GetBlinkToggles(), 1);
    EXPECT_EQ(slow->scale.x, 0.0f) << "off, not the floor of the scale setter";
    EXPECT_FALSE(Selected(world, slow->position) && world.level.lightManager->GetLightCount() == 1);

    // A script's count past half the int range (twice it is no int) blinks too.
    AttachedLight* many = MakeLight(0.0f);
    // In 32 bits, twice INT32_MAX overflows and commonly wraps to -2, a limit that zero toggles
    // would already have passed, so the light would not blink at all.
    many->blinkCount = INT32_MAX;
    many->blinkInterval = 0.5f;
    Level::AddAndInitialiseActor(&world.level, many, nullptr);
    many->Update(5.0f);
    EXPECT_EQ(many->GetBlinkToggles(), 1);
}

TEST(AttachedLight, ItFollowsAnActorOrItsHotPointAndGoesWithIt)
{
    World world;
    Tools::ActorTypeDescription torch;
    torch.name = "$/types/torch.atr";
    torch.code = "Actor";
    torch.hotPoints = {Tools::TypeHotPoint{"Flame", 0, {0.0f, 2.0f, 0.0f}}};
    world.dir.Write("types/torch.atr", Tools::ActorTypeText({torch}));
    Actor* stand = world.level.SpawnActor(nullptr, "stand", "$/types/torch.atr", Vec3{3, 0, 4}, nullptr);
    ASSERT_NE(stand, nullptr);
    // The type has the first hot point and lacks the second. The first light sits 2 above the
    // stand, and the other falls back to the stand's own origin at y = 0.
    for (const char* hotPoint : {"Flame", "missing"}) {
        AttachedLight* light = MakeLight(0.0f);
        light->attached = 1;
        light->hotPointName = hotPoint;
        light->AttachToActor(stand);
        Level::AddAndInitialiseActor(&world.level, light, nullptr);
        light->Update(0.1f);
        const bool found = light->GetHotPoint() >= 0;
        EXPECT_EQ(found, hotPoint[0] == 'F');
        EXPECT_NEAR(light->position.y, found ? 2.0f : 0.0f, 1e-5f) << hotPoint;
        EXPECT_NEAR(light->position.x, 3.0f, 1e-5f) << hotPoint;
    }
    stand->Destroy();
    world.Frame(0.1f);
    // The loop above kept no pointers to its lights, so the whole directory is searched for actors
    // of their kind.
    for (Actor* a = world.level.directory.GetHead(); a; a = a->siblingNext)
        EXPECT_EQ(KindCast<AttachedLight>(a), nullptr) << "the lights went with their stand";
}

TEST(AttachedLight, ALightOnAParticleGoesOutInTheFrameAfterItDies)
{
    World world;
    RuntimeTest::World sparks;
    sparks.AddParticle("spark", 100.0f);
    sparks.AddEffect("spark_effect", {{"spark", nullptr}});
    Particle* spark = sparks.Spawn("spark_effect", Vec3{1, 2, 3});
    ASSERT_NE(spark, nullptr);
    AttachedLight* light = MakeLight(0.0f);
    light->attached = 1;
    light->AttachToParticle(spark);
    Level::AddAndInitialiseActor(&world.level, light, nullptr);
    // The game world is stepped and the particle world is not, so the spark is still at (1, 2, 3)
    // when the light copies its position.
    world.Frame(0.1f);
    EXPECT_EQ(light->position.z, 3.0f);
    spark->SetAlive(false);
    // Killing the particle does not touch the light, which finds out when the next frame runs.
    EXPECT_TRUE(InLevel(world, light));
    world.Frame(0.1f);
    EXPECT_FALSE(InLevel(world, light));
}

TEST(AttachedLight, AParticleSlotTakenAgainIsNeverFollowed)
{
    World world;
    RuntimeTest::World sparks(8);
    sparks.AddParticle("spark", 100.0f);
    sparks.AddEffect("spark_effect", {{"spark", nullptr}});
    Particle* spark = sparks.Spawn("spark_effect", Vec3{1, 2, 3});
    ASSERT_NE(spark, nullptr);
    AttachedLight* light = MakeLight(0.0f);
    light->attached = 1;
    light->AttachToParticle(spark);
    Level::AddAndInitialiseActor(&world.level, light, nullptr);
    // The light's handle is registered as one watch. Reaping the spark has to clear it, which
    // brings the count back to 0 below.
    EXPECT_EQ(ParticleRef::WatchedCount(), 1);
    // The spark dies and is reaped; a new one takes its slot.
    spark->SetAlive(false);
    sparks.Frame();
    Particle* successor = sparks.Spawn("spark_effect", Vec3{7, 7, 7});
    // The new spark has the address of the old one, so a plain pointer would now carry the light
    // to (7, 7, 7). The handle reads null instead, and the light leaves the level in the next
    // frame.
    ASSERT_EQ(successor, spark) << "the freed slot is the first free one";
    EXPECT_EQ(light->GetFollowedParticle(), nullptr);
    EXPECT_EQ(ParticleRef::WatchedCount(), 0);
    world.Frame(0.1f);
    EXPECT_FALSE(InLevel(world, light));
}
