/*
 * Passes the effects' drawing requests on to the engine, looking the engine and its parts up
 * afresh on every call and keeping nothing itself. When a part is absent the request is dropped,
 * and the render target getter answers null. The settings live in the engine rather than here, so
 * call order matters: the effects bind the material and draw mode first, then the texture and any
 * blend or depth override, and draw last.
 */
#include "Shared/System/Effects/EngineEffectCanvas.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Shared/System/FogState.h"
#include "Shared/System/MaterialManager.h"

namespace {

// The cast gives null for a missing drawing object as well as for one of another type, so callers
// need just one test.
Win32DX8_Draw* Drawing()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr;
}

Win32DX9_States* States()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX9_States*>(engine->StateCache()) : nullptr;
}

} // namespace

TextureImage* EngineEffectCanvas::GetRenderTarget()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? engine->GetRenderTarget() : nullptr;
}

void EngineEffectCanvas::SetRenderTarget(TextureImage* image)
{
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
        engine->SetRenderTarget(image);
}

void EngineEffectCanvas::ClearTarget()
{
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
        engine->Clear(true, true);
}

void EngineEffectCanvas::CopyBackBuffer(TextureImage* image)
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    if (auto* vram = engine ? dynamic_cast<Win32DX8_VRAM*>(engine->VideoMemory()) : nullptr)
        vram->CopyBackBuffer(image);
}

void EngineEffectCanvas::UseDefaultMaterial(uint32_t mode)
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->SetMaterialParams(materials->GetDefaultMaterial(), 0, 0.0f, nullptr);
    // Mode 0 means that no mode is set here; the blurs pass 0 and call SetDrawMode themselves. A
    // nonzero mode is applied even when there is no material manager.
    if (mode != 0)
        SetDrawMode(mode);
}

void EngineEffectCanvas::SetDrawMode(uint32_t mode)
{
    if (Win32DX8_Draw* draw = Drawing())
        draw->SetMode(mode);
}

void EngineEffectCanvas::DisableFog()
{
    if (FogState* fog = FogState::Current())
        fog->Disable();
}

void EngineEffectCanvas::SetTexture(TextureImage* image)
{
    if (Win32DX8_Draw* draw = Drawing())
        draw->SetTexture(image);
}

void EngineEffectCanvas::SetAlphaBlend(bool on, int32_t preset)
{
    Win32DX9_States* states = States();
    if (!states)
        return;
    states->SetAlphaBlendEnable(on ? 1 : 0);
    // The preset counts only while blending is being switched on, and a negative one leaves the
    // preset alone: (true, 3) picks preset 3, (false, -1) just switches blending off.
    if (on && preset >= 0)
        states->SetBlendPreset(preset);
}

void EngineEffectCanvas::SetDepthTest(bool on)
{
    if (Win32DX9_States* states = States())
        states->SetZEnable(on ? 1 : 0);
}

// Goes straight to the device instead of through the state cache. Stage 0's colour becomes texture
// times vertex colour, so a vertex red of 64 keeps about a quarter (64 / 255) of the picture's
// red.
void EngineEffectCanvas::ModulateStageZero()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    IDirect3DDevice9* device = engine ? engine->Device() : nullptr;
    if (!device)
        return;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// The count is in vertices, not triangles, with two texture coordinates for each: 48 vertices need
// 96 floats.
void EngineEffectCanvas::DrawScreenTriangles(int32_t count, const Vec3* points, const uint32_t* colours,
                                             const float* uvs)
{
    if (Win32DX8_Draw* draw = Drawing())
        draw->DrawScreenTriangles(count, points, colours, uvs);
}

void EngineEffectCanvas::DrawTexturedRectangle(float x, float y, float depth, float width, float height, float leftU,
                                               float topV, float rightU, float bottomV, uint32_t colour)
{
    if (Win32DX8_Draw* draw = Drawing())
        draw->DrawTexturedRectangle(x, y, depth, width, height, leftU, topV, rightU, bottomV, colour);
}
