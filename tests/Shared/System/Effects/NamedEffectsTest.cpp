// The chameleon and shimmer effects: named managers with a texture of their
// own or a given one, the cloak's entries, and the shimmer's particle
// manager over the level's particle service.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/System/Effects/ChameleonEffect.h"
#include "Shared/System/Effects/EffectCanvas.h"
#include "Shared/System/Effects/EngineEffectCanvas.h"
#include "Shared/System/Effects/ShimmerEffect.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/TextureImage.h"
#include "Shared/System/TextureRef.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// The smallest material manager that can be built: it never makes a material, and it notes the
// arguments of SetMaterialParams. The tests don't pass it to the effects or the canvas, which find
// it once it has been constructed, so its lifetime decides whether there is a manager at all.
class PlainMaterials : public MaterialManager {
public:
    int32_t CreateMaterial(TextureImage*) override { return -1; }
    int32_t AllocateMaterial() override { return -1; }
    void SetMaterialParams(int32_t material, int32_t pass, float time, AnimationController* controller) override
    {
        params.push_back({material, pass, time, controller});
    }
    struct Params {
        int32_t material, pass;
        float time;
        AnimationController* controller;
    };
    std::vector<Params> params;
};

// Counts every call: the named effects must make none.
class CountingCanvas : public EffectCanvas {
public:
    // The comma expression counts the call and then gives null as the target, so even a plain
    // query for the target is noticed.
    TextureImage* GetRenderTarget() override { return ++calls, nullptr; }
    void SetRenderTarget(TextureImage*) override { ++calls; }
    void ClearTarget() override { ++calls; }
    void CopyBackBuffer(TextureImage*) override { ++calls; }
    void UseDefaultMaterial(uint32_t) override { ++calls; }
    void SetDrawMode(uint32_t) override { ++calls; }
    void DisableFog() override { ++calls; }
    void SetTexture(TextureImage*) override { ++calls; }
    void SetAlphaBlend(bool, int32_t) override { ++calls; }
    void SetDepthTest(bool) override { ++calls; }
    void ModulateStageZero() override { ++calls; }
    void DrawScreenTriangles(int32_t, const Vec3*, const uint32_t*, const float*) override { ++calls; }
    void DrawTexturedRectangle(float, float, float, float, float, float, float, float, float, uint32_t) override
    {
        ++calls;
    }
    int calls = 0;
};

Actor* FakeActor(uintptr_t n)
{
    // Gives distinct, non-null addresses for n from 1 up, with no actor behind them. They may be
    // stored and compared but must not be followed.
    return reinterpret_cast<Actor*>(n * 16);
}

} // namespace

TEST(NamedEffects, TheChameleonRegistersItsTextureTwiceAndKeepsOneEntryPerActor)
{
    PlainMaterials materials;
    {
        ChameleonEffect* cloak = CreateChameleonEffect(nullptr);
        ASSERT_NE(cloak, nullptr);
        EXPECT_STREQ(cloak->GetName(), "ChameleonEffect");
        // With no texture given, the effect makes its own render target, 256 wide.
        TextureImage* own = cloak->GetTexture();
        ASSERT_NE(own, nullptr) << "a render target of its own";
        EXPECT_EQ(own->format, ChameleonEffect::kTargetFormat);
        EXPECT_EQ(own->width, 256);
        // One image is registered in two separate slots, and each slot holds a single reference of
        // its own.
        const int32_t a = cloak->GetTextureSlot(0), b = cloak->GetTextureSlot(1);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_NE(a, b);
        for (int32_t slot : {a, b}) {
            EXPECT_EQ(materials.GetTexture(slot)->images, own);
            EXPECT_EQ(materials.GetTexture(slot)->ReferenceCount(), 1);
        }

        EXPECT_EQ(cloak->AddActor(FakeActor(1)), 1);
        EXPECT_EQ(cloak->AddActor(FakeActor(2)), 2);
        // A second add of the same actor makes no new entry and returns the id it already has.
        EXPECT_EQ(cloak->AddActor(FakeActor(1)), 1) << "the actor's entry is found again";
        ChameleonEffect::Entry* entry = cloak->FindEntry(2);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->actor, FakeActor(2));
        EXPECT_FLOAT_EQ(entry->strength, 5.0f);
        EXPECT_EQ(entry->phase, 0);
        cloak->RemoveEntry(1);
        EXPECT_EQ(cloak->FindEntry(1), nullptr);
        // The freed id 1 is not handed out again, so an old id can't come to mean a newer entry.
        EXPECT_EQ(cloak->AddActor(FakeActor(1)), 3) << "ids keep counting up";
        cloak->RemoveEntry(99);
        // Removing the unknown id 99 changes nothing: the entries left are actor 2 and the
        // re-added actor 1.
        EXPECT_EQ(cloak->GetEntryCount(), 2);

        ManagerRegistry registry;
        registry.AddManager(cloak);
        EXPECT_EQ(registry.FindManager("chameleoneffect", -1), cloak) << "found in any letter case";
        delete cloak;
        // Both slots can be looked up safely by number after the delete, because the manager
        // outlives the effect and answers null for an emptied slot.
        EXPECT_EQ(materials.GetTexture(a), nullptr) << "both slots released";
        EXPECT_EQ(materials.GetTexture(b), nullptr);
    }
    TextureImage given;
    // The texture is declared before the effect, so it is still there when the effect is
    // destroyed.
    ChameleonEffect cloak(&given);
    EXPECT_EQ(cloak.GetTexture(), &given);
    EXPECT_EQ(materials.GetTexture(cloak.GetTextureSlot(1))->images, &given);
}

TEST(NamedEffects, TheShimmerRunsItsOwnParticleManagerOverTheLevelsService)
{
    // Without a level the effect still gets a texture of its own, but there is no service to build
    // particles over.
    ShimmerEffect* loose = CreateShimmerEffect(nullptr, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetParticleManager(), nullptr) << "no level, no particles";
    ASSERT_NE(loose->GetTexture(), nullptr);
    EXPECT_EQ(loose->GetTexture()->format, ShimmerEffect::kTargetFormat);
    delete loose;

    Level level("shimmer");
    WorldParticles service(&level);
    service.Init();
    // The effect is given only the level and reaches the service through this pointer, so it has
    // to be set before the effect is made.
    level.particles = &service;
    TextureImage given;
    {
        ShimmerEffect shimmer(&level, &given);
        EXPECT_EQ(shimmer.GetTexture(), &given);
        ParticleManager* particles = shimmer.GetParticleManager();
        ASSERT_NE(particles, nullptr);
        // The manager is separate from the service's own, yet it shares the service's library and
        // render list.
        EXPECT_NE(particles, service.GetManager());
        EXPECT_EQ(particles->m_poolSize, ShimmerEffect::kPoolSize);
        EXPECT_EQ(particles->m_world, &level);
        EXPECT_EQ(particles->m_library, service.GetLibrary());
        EXPECT_EQ(particles->m_renderList, service.GetRenderList());
        EXPECT_EQ(particles->m_culling, 0);
        EXPECT_EQ(particles->m_emitterVisibility, 0);
    }
    // The service's maker: the level's effect with its own target, made on
    // demand and handed back by the service.
    WorldParticles::SetShimmerMaker(MakeLevelShimmerEffect);
    // The service returns a more general type. The cast yields null if the maker built something
    // else, and the next line would catch that.
    auto* made = dynamic_cast<ShimmerEffect*>(service.GetShimmerEffect());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTexture()->format, ShimmerEffect::kTargetFormat);
    EXPECT_EQ(service.GetShimmerParticles(), made->GetParticleManager());
    EXPECT_EQ(made->GetState(), 1);
    // The maker is set for the class and not for this one service, so it is cleared to keep it
    // from reaching later tests.
    WorldParticles::SetShimmerMaker(nullptr);
    // The service was declared after the level and is destroyed first, so the level must not keep
    // pointing at it.
    level.particles = nullptr;
}

TEST(NamedEffects, TheEnginesCanvasBindsTheDefaultMaterialAtTimeZero)
{
    EngineEffectCanvas canvas;
    canvas.UseDefaultMaterial(0); // no manager: nothing to bind
    PlainMaterials materials;
    canvas.UseDefaultMaterial(0x5333333);
    // One record in all: the first call came before the manager existed and left nothing behind.
    ASSERT_EQ(materials.params.size(), 1u);
    EXPECT_EQ(materials.params[0].material, materials.GetDefaultMaterial());
    EXPECT_EQ(materials.params[0].pass, 0);
    EXPECT_EQ(materials.params[0].time, 0.0f);
    EXPECT_EQ(materials.params[0].controller, nullptr);
}

TEST(NamedEffects, SwitchedOnTheirFramesDrawAndMoveNothing)
{
    CountingCanvas canvas;
    // The counting canvas must be the installed one before a frame runs, or calls made by the
    // effects would go unnoticed.
    EffectCanvas::Install(&canvas);
    Level level("shimmer");
    WorldParticles service(&level);
    service.Init();
    level.particles = &service;
    {
        ShimmerEffect shimmer(&level, nullptr);
        ChameleonEffect cloak(nullptr);
        cloak.AddActor(FakeActor(1));
        ManagerRegistry registry;
        registry.AddManager(&shimmer);
        registry.AddManager(&cloak);
        // Both effects are switched on, so the zero below is not just the result of state 0.
        shimmer.SetState(1);
        cloak.SetState(2);
        for (int frame = 0; frame < 3; ++frame) {
            // Update and the effect and render slots are called in a fixed order, three times
            // over, so work put off to a later frame would be counted too.
            registry.Update();
            registry.EffectsSlot7();
            registry.RenderPassA();
            registry.EffectsSlot5();
            registry.RenderPassB();
            registry.EffectsSlot6();
        }
        EXPECT_EQ(canvas.calls, 0);
        // The effects live on the stack and are not the registry's to keep, so they are taken out
        // before the scope ends.
        registry.Forget(&shimmer);
        registry.Forget(&cloak);
    }
    level.particles = nullptr;
    EffectCanvas::Install(nullptr);
}
