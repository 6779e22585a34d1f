/*
 * Creates screen flashes through the level and checks their fade over time, who sees them and what
 * they draw. Updates move a flash from fade-in to hold to fade-out, with its alpha following,
 * until it marks itself for deletion. Drawing scales that alpha by a strength that depends on the
 * level's current camera, and yields one coloured rectangle for a view that sees the flash. A
 * recording renderer keeps the rectangles and the fade of the texts for comparison.
 */
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

#include <gtest/gtest.h>

#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Lighting/LightingTestSupport.h"

namespace {

class ScreenFlashes : public ::testing::Test {
protected:
    ScreenFlash* Make(float alpha, float hold, float fadeIn, float fadeOut, float radius = 0.0f,
                      Camera* viewer = nullptr)
    {
        // Colour and position are the same for each flash made here, so the expected colour bytes
        // and camera distances below can be worked out from them.
        Actor* actor = level.CreateScreenFlash(1.0f, 0.5f, 0.0f, alpha, hold, fadeIn, fadeOut, radius, {0, 0, 0},
                                               viewer);
        return static_cast<ScreenFlash*>(actor);
    }
    bool Gone(ScreenFlash* flash) { return flash->deletePending != 0; }
    Camera* MakeCamera(const Vec3& at)
    {
        Camera* camera = static_cast<Camera*>(level.CreateDefaultCamera());
        camera->SetPosition(at);
        return camera;
    }

    LightingTest::LightingScope services;
    WorldTest::TestGame game;
    Level level{"flashing"};
};

TEST_F(ScreenFlashes, FadesInHoldsFadesOutAndRemovesItself)
{
    ScreenFlash* flash = Make(0.8f, 1.0f, 0.1f, 0.1f);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->drawLayer, 118);
    EXPECT_TRUE(flash->stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_EQ(flash->GetLevel(), &level);
    EXPECT_EQ(flash->GetState(), ScreenFlash::kFadingIn);
    EXPECT_EQ(flash->GetAlpha(), 0.0f);
    // The phases end at 0.1, 1.1 and 1.2 s, and the steps reach 0.05, 0.1, 0.6, 1.1, 1.15 and 1.19
    // s. At 1.1 s the fade-out has begun but is still at the peak; at 1.19 s a tenth of it is
    // left, 0.8 x 0.1 = 0.08.
    const struct {
        float dt;
        int32_t state;
        float alpha;
    } steps[] = {
        {0.05f, 1, 0.4f}, {0.05f, 2, 0.8f}, {0.5f, 2, 0.8f}, {0.5f, 3, 0.8f}, {0.05f, 3, 0.4f}, {0.04f, 3, 0.08f},
    };
    for (const auto& s : steps) {
        flash->Update(s.dt);
        EXPECT_EQ(flash->GetState(), s.state);
        EXPECT_NEAR(flash->GetAlpha(), s.alpha, 1e-4f);
        EXPECT_FALSE(Gone(flash));
    }
    // 1 less the flash's alpha of 0.08.
    EXPECT_NEAR(services.render.fadeFactor, 0.92f, 1e-4f);  // the texts fade with it
    EXPECT_EQ(services.render.fadeLevel, &level);
    flash->Update(0.02f);  // 1.21 s
    EXPECT_EQ(flash->GetState(), ScreenFlash::kFinished);
    EXPECT_TRUE(Gone(flash));
    level.ProcessDeleteList();
    // Deleting the flash gives the text fade back; otherwise the level's texts would stay dimmed.
    EXPECT_EQ(services.render.fadeLevel, nullptr);
    EXPECT_EQ(services.render.fadeFactor, 1.0f);
}

TEST_F(ScreenFlashes, NoFadeInStartsAtThePeakInTheHold)
{
    ScreenFlash* flash = Make(0.6f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(flash->GetState(), ScreenFlash::kHolding);
    EXPECT_EQ(flash->GetAlpha(), 0.6f);
}

TEST_F(ScreenFlashes, AShortenedHoldFadesOutFromNowAndEndsAfterTheFade)
{
    ScreenFlash* flash = Make(1.0f, 10.0f, 0.0f, 1.0f);
    flash->Update(5.0f);
    flash->StartFadeOut(0.0f);
    // The flash's clock starts again at the call: 0 s of hold left plus a fade of 1 s, whatever
    // time had passed before.
    EXPECT_EQ(flash->GetEndTime(), 1.0f);
    flash->Update(0.25f);
    EXPECT_EQ(flash->GetState(), ScreenFlash::kFadingOut);
    flash->Update(0.25f);
    // 0.5 s into a fade of 1 s. The three short steps then reach 0.8 s, and the last one reaches
    // 1.1 s, past the end.
    EXPECT_NEAR(flash->GetAlpha(), 0.5f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
        flash->Update(0.1f);
        EXPECT_GE(flash->GetAlpha(), 0.0f);
        EXPECT_LE(flash->GetAlpha(), 1.0f);
    }
    EXPECT_FALSE(Gone(flash));
    flash->Update(0.3f);
    EXPECT_TRUE(Gone(flash));

    // A fade-out of 0 ends at the hold's end, without a division by 0.
    ScreenFlash* sudden = Make(1.0f, 10.0f, 0.0f, 0.0f);
    sudden->StartFadeOut(0.5f);
    sudden->Update(0.5f);
    // Exactly at the end time the flash is still there at full alpha. It finishes only once the
    // time is past it.
    EXPECT_EQ(sudden->GetState(), ScreenFlash::kFadingOut);
    EXPECT_EQ(sudden->GetAlpha(), 1.0f);
    sudden->Update(0.01f);
    EXPECT_TRUE(Gone(sudden));
    EXPECT_EQ(sudden->GetAlpha(), 0.0f);
}

TEST_F(ScreenFlashes, ARadiusFallsOffWithTheDrawingCamerasDistance)
{
    ScreenFlash* flash = Make(1.0f, 1.0f, 0.0f, 0.1f, 10.0f);
    Camera* near = MakeCamera({5, 0, 0});
    Camera* far = MakeCamera({11, 0, 0});
    float strength = 0.0f;
    ASSERT_TRUE(flash->StrengthFor(near, &strength));
    // The fall-off is quadratic: 1 - (5 / 10) squared = 0.75, where a linear one would give 0.5.
    // The other camera, at 11, is outside the radius.
    EXPECT_FLOAT_EQ(strength, 0.75f);
    EXPECT_FALSE(flash->StrengthFor(far, &strength));

    // The arguments are the edges left, top, right and bottom, so this view is 320 wide, not 640.
    near->view.SetViewport(320, 0, 640, 240);
    level.currentCamera = near;
    flash->Draw();
    level.currentCamera = far;
    flash->Draw();
    ASSERT_EQ(services.render.rectangles.size(), 1u);
    const LightingTest::WorldActorRender::Rectangle& drawn = services.render.rectangles[0];
    EXPECT_EQ(drawn.left, 320);
    EXPECT_EQ(drawn.top, 0);
    EXPECT_EQ(drawn.width, 320);
    EXPECT_EQ(drawn.height, 240);
    // Red 255, green 127, blue 0, alpha 0.75 x 255.
    EXPECT_EQ(drawn.colour, 0xBF007FFFu);
    // Without a camera: the whole screen at the full alpha.
    level.currentCamera = nullptr;
    flash->Draw();
    ASSERT_EQ(services.render.rectangles.size(), 2u);
    EXPECT_EQ(services.render.rectangles[1].width, 640);
    EXPECT_EQ(services.render.rectangles[1].height, 480);
    EXPECT_EQ(services.render.rectangles[1].colour >> 24, 255u);
}

TEST_F(ScreenFlashes, AViewersFlashShowsInItsViewOnly)
{
    // Both cameras stand at the same place, so only the viewer can make the difference.
    Camera* first = MakeCamera({0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0});
    ScreenFlash* flash = Make(0.5f, 1.0f, 0.0f, 0.1f, 0.0f, first);
    EXPECT_EQ(flash->GetViewer(), first);
    float strength = 0.0f;
    EXPECT_TRUE(flash->StrengthFor(first, &strength));
    EXPECT_FALSE(flash->StrengthFor(second, &strength));
    EXPECT_FALSE(flash->StrengthFor(nullptr, &strength));
    // Without a viewer any camera and no camera at all see it.
    ScreenFlash* open = Make(0.5f, 1.0f, 0.0f, 0.1f);
    EXPECT_TRUE(open->StrengthFor(second, &strength));
    EXPECT_TRUE(open->StrengthFor(nullptr, &strength));
    // The viewer goes: the flash draws nothing rather than for everyone.
    level.RemoveActor(first);
    delete first;
    // The viewer now reads null just as for a flash made without one, yet the two must behave
    // differently: the flash has to remember that it had a viewer.
    EXPECT_EQ(flash->GetViewer(), nullptr);
    EXPECT_FALSE(flash->StrengthFor(second, &strength));
}

TEST_F(ScreenFlashes, ColourBytesComeFromClampedValues)
{
    Actor* actor = level.CreateScreenFlash(2.0f, -1.0f, 0.5f, 3.0f, 1.0f, 0.0f, 0.1f, 0.0f, {0, 0, 0}, nullptr);
    ScreenFlash* flash = static_cast<ScreenFlash*>(actor);
    // Red 2 is held to 1, green -1 to 0 and alpha 3 to 1, while blue 0.5 gives 7F. Unclamped
    // values would spill into the neighbouring bytes.
    EXPECT_EQ(flash->ColourFor(flash->GetAlpha()), 0xFF7F00FFu);
    EXPECT_EQ(flash->ColourFor(-0.5f) >> 24, 0u);
}

TEST_F(ScreenFlashes, TheLevelUpdatesItAndDrawsItInTheOverlayPass)
{
    ScreenFlash* flash = Make(1.0f, 0.2f, 0.0f, 0.2f);
    Camera* camera = MakeCamera({0, 0, 0});
    level.Update(0.1f);
    EXPECT_EQ(flash->GetState(), ScreenFlash::kHolding);
    level.DrawOverlayLayers(camera);
    EXPECT_EQ(services.render.rectangles.size(), 1u);
    // The flash lasts 0.4 s, so a few updates suffice, and the limit of 8 keeps a flash that never
    // ends from hanging the test. It is looked up by name because its pointer is dead once the
    // level has deleted it.
    for (int i = 0; i < 8 && level.FindActorByName("ScreenFlash"); ++i)
        level.Update(0.1f);
    EXPECT_EQ(level.FindActorByName("ScreenFlash"), nullptr);  // removed and deleted
}

} // namespace
