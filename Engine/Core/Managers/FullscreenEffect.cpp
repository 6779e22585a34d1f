/*
 * Gives effects empty default passes to override, and keeps the one render target they share,
 * asked for whenever an effect is constructed.
 */
#include "Engine/Core/Managers/FullscreenEffect.h"

#include "Engine/Core/Resources/TextureImageServices.h"

namespace {
TextureImage* g_sharedEffectTarget = nullptr;
}

FullscreenEffect::FullscreenEffect(const char* name) : NamedManager(name)
{
    CreateSharedEffectTarget();
}

void FullscreenEffect::BeginCapture() {}
void FullscreenEffect::EndCapture() {}
void FullscreenEffect::AfterParticles() {}
void FullscreenEffect::Render() {}
void FullscreenEffect::RenderLate() {}
void FullscreenEffect::AfterBeginCapture() {}

void CreateSharedEffectTarget()
{
    // With no services installed the pointer stays null, so a later effect tries again.
    if (g_sharedEffectTarget)
        return;
    if (TextureImageServices* services = TextureImageServices::Installed())
        g_sharedEffectTarget = services->CreateRenderTarget(42, 512, 512);
}

TextureImage* GetSharedEffectTarget()
{
    return g_sharedEffectTarget;
}

void ForgetSharedEffectTarget()
{
    // Drops the pointer without releasing the target.
    g_sharedEffectTarget = nullptr;
}
