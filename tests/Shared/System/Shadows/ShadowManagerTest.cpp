// The shadow manager's light views: where the light is put, the view's
// field and planes, and what End leaves of the far plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Shared/System/Shadows/ShadowManager.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"
#include "tools/ActorTypeWriter.h"

namespace {

// An actor type whose mesh reaches `extent` from its centre.
ActorType* Sized(ActorTypeCache& cache, float extent)
{
    Tools::ActorTypeDescription type;
    type.name = "caster";
    type.code = "Actor";
    type.meshBounds = {0, 0, 0, extent, extent / 2, extent / 4, 0, 0, 0};
    std::string text = Tools::ActorTypeText({type});
    return cache.LoadFromMemory(text.data(), int32_t(text.size()), "caster.atr");
}

// Without lights the light manager reports one 100 units above the origin.
TEST(ShadowManager, ALightAboveIsKeptAndALightAtTheActorsHeightIsRaised)
{
    ActorTypeCache cache;
    ActorType* type = Sized(cache, 10.0f);
    ASSERT_NE(type, nullptr);
    struct Case {
        Vec3 actor;
        Vec3 light;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 100, 0}},       // straight above
        {{0, 100, -100}, {0, 150, 0}},  // level with it: raised by half its distance
        {{0, 50, -100}, {0, 100, 0}},   // d.y below 0.5: raised to 50 + 0.5 x 111.8
    };
    LightManager lights;
    for (const Case& c : cases) {
        ShadowManager shadows;
        Actor actor("caster", "", "");
        actor.type = type;
        actor.SetPosition(c.actor);
        Actor lightCamera("light", "", "");
        shadows.SetupLightView(&lights, &actor, &lightCamera);
        Vec3 expected = c.light;
        if (c.actor.y == 50.0f)
            expected.y = 50.0f + 0.5f * std::sqrt(50.0f * 50.0f + 100.0f * 100.0f);
        EXPECT_NEAR(shadows.LightPosition().y, expected.y, 1e-3f) << c.actor.y;
        EXPECT_NEAR(shadows.LightPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(shadows.LightPosition().z, expected.z, 1e-3f);
        EXPECT_EQ(lightCamera.position.y, shadows.LightPosition().y);
        EXPECT_EQ(shadows.TargetPoint().z, c.actor.z);
        float e = (shadows.LightPosition() - c.actor).Length();
        float fov = 0.0f;
        shadows.LightView().GetFieldOfView(&fov);
        EXPECT_NEAR(fov, 2.0f * std::atan(10.0f / e), 1e-5f);
        float nearPlane = 0.0f, farPlane = 0.0f;
        shadows.LightView().GetClipPlanes(&nearPlane, &farPlane);
        EXPECT_NEAR(nearPlane, e - 10.0f, 1e-3f);
        EXPECT_NEAR(farPlane, e + 10.0f + 400.0f, 1e-3f);  // not the game "Kavan4"
    }
}

TEST(ShadowManager, ATinyCasterFarAwayIsSeenUnderOneDegree)
{
    ActorTypeCache cache;
    ActorType* type = Sized(cache, 0.5f);
    ASSERT_NE(type, nullptr);
    LightManager lights;
    ShadowManager shadows;
    Actor actor("caster", "", "");
    actor.type = type;
    actor.SetPosition(Vec3{0.0f, -1000.0f, 0.0f});
    shadows.SetupLightView(&lights, &actor, nullptr);
    float fov = 0.0f;
    shadows.LightView().GetFieldOfView(&fov);
    EXPECT_NEAR(fov, ShadowManager::kOneDegree, 1e-7f);
    EXPECT_NEAR(shadows.LightPosition().y, -1000.0f + 0.5f * ShadowManager::kOneDegreeDistance, 1e-2f);
    // A caster without a size collapses the view onto itself.
    Actor point("point", "", "");
    shadows.SetupLightView(&lights, &point, nullptr);
    EXPECT_NEAR(shadows.LightPosition().y, 0.0f, 1e-4f);
}

// A camera facing +z over the lightless origin: the area ahead is centred 8
// units in front and 2 below the eye. A light nearer than 64 is pushed out
// to 64, while the far plane keeps the distance the light was found at.
TEST(ShadowManager, TheCameraLightViewPushesANearLightOutAndKeepsItsDistanceForTheFarPlane)
{
    struct Case {
        Vec3 camera;
        Vec3 light;
        float farPlane;
    };
    const Case cases[] = {
        {{0, 100, -8}, {0, 162, 0}, 2.0f + 400.0f},   // found 2 above the area
        {{0, 0, -8}, {0, 100, 0}, 102.0f + 400.0f},  // far enough: kept
    };
    LightManager lights;
    for (const Case& c : cases) {
        ShadowManager shadows;
        Camera camera("camera", "", "");
        camera.SetPosition(c.camera);
        shadows.SetupCameraLightView(&lights, &camera);
        const Vec3 area = c.camera + Vec3{0.0f, -2.0f, 8.0f};
        EXPECT_NEAR((shadows.TargetPoint() - area).Length(), 0.0f, 1e-3f) << c.camera.y;
        EXPECT_NEAR((shadows.LookPoint() - (c.camera + Vec3{0.0f, 0.0f, 4.0f})).Length(), 0.0f, 1e-3f);
        EXPECT_NEAR((shadows.LightPosition() - c.light).Length(), 0.0f, 1e-3f) << c.camera.y;
        float nearPlane = 0.0f, farPlane = 0.0f;
        shadows.LightView().GetClipPlanes(&nearPlane, &farPlane);
        EXPECT_NEAR(nearPlane, 0.1f, 1e-6f);
        EXPECT_NEAR(farPlane, c.farPlane, 1e-3f) << c.camera.y;
    }
}

TEST(ShadowManager, EndTakesTheFarPlaneBackButNotBelowTheNearPlane)
{
    ShadowManager shadows;
    shadows.LightView().SetClipPlanes(10.0f, 300.0f);
    shadows.Begin();
    EXPECT_EQ(shadows.IsActive(), 1);
    shadows.End();
    EXPECT_EQ(shadows.IsActive(), 0);
    float nearPlane = 0.0f, farPlane = 0.0f;
    shadows.LightView().GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(nearPlane, 10.0f);
    EXPECT_EQ(farPlane, 11.0f);
    shadows.LightView().SetClipPlanes(10.0f, 1000.0f);
    shadows.End();
    shadows.LightView().GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(farPlane, 610.0f);
}

TEST(ShadowManager, ItIsCreatedDisabledWithAHalfKilopixelMap)
{
    ShadowManager shadows;
    EXPECT_TRUE(shadows.IsDisabled());
    EXPECT_EQ(shadows.MapWidth(), 512);
    EXPECT_EQ(shadows.MapHeight(), 512);
    EXPECT_EQ(shadows.DrawsShadowPass(0), 1);
    // Disabled, nothing is bound (and there is no texture to bind).
    shadows.BindShadowTexture(0);
    EXPECT_EQ(shadows.ShadowImage(), nullptr);
}

// Both give 1 whether or not they had anything to do.
TEST(ShadowManager, CreatingAndDestroyingTheTextureGiveOne)
{
    ShadowManager shadows;
    EXPECT_EQ(shadows.DestroyShadowTexture(), 1);
    EXPECT_EQ(shadows.CreateShadowTexture(), 1);
    const TextureImage* made = shadows.ShadowImage();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(shadows.CreateShadowTexture(), 1);
    EXPECT_EQ(shadows.ShadowImage(), made);
    EXPECT_EQ(shadows.DestroyShadowTexture(), 1);
    EXPECT_EQ(shadows.ShadowImage(), nullptr);
}

} // namespace
