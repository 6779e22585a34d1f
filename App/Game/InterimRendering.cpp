/*
 * Supplies the engine with parts that do little or nothing, and forwards the game's render
 * services to the engine, the text queue and the fog. The video memory and state cache parts only
 * report success, while the drawing part remembers the device and draws one rectangle with it. The
 * factories hand out new objects, and GameRenderServices keeps no state of its own in the methods
 * here.
 */
#include "App/Game/InterimRendering.h"

#include <new>

#include "App/Game/FogStateManager.h"
#include "App/Video/VideoPlayer_DX9.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Shell/TextQueue.h"
#include "Shared/System/FogState.h"
#include "Shared/World/Core/EngineActors/Camera.h"

namespace {

// Keeps nothing in video memory: there are no textures of the game's yet.
class EmptyVideoMemory : public EngineVideoMemory {
public:
    bool RestoreDevice(IDirect3DDevice9*) override { return true; }
    void RestoreDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}
    void DeleteDeviceObjects() override {}
    TextureImage* CreateScreenTexture() override { return nullptr; }
    void BindRenderTarget(TextureImage*) override {}
    void ClearAll() override {}
};

// Caches no states: every state goes to the device as it is set.
class PassThroughStates : public EngineStateCache {
public:
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    void ReleaseDevice() override {}
};

} // namespace

bool ScreenRectangleDrawing::RefreshDevice(IDirect3DDevice9* device)
{
    // The device is borrowed: no reference is added here, and ReleaseDevice only forgets the
    // pointer. Between ReleaseDevice and the next RefreshDevice, drawing does nothing.
    m_device = device;
    return true;
}

void ScreenRectangleDrawing::ReleaseDevice()
{
    m_device = nullptr;
}

void ScreenRectangleDrawing::DrawTexturedRectangle(float x, float y, float z, float width, float height,
                                                   float leftU, float topV, float rightU, float bottomV,
                                                   D3DCOLOR colour)
{
    if (!m_device)
        return;
    // The member order must match the vertex format set below: position with rhw, diffuse colour,
    // then one pair of texture coordinates. An rhw of 1 goes with positions already in screen
    // pixels. The corners run top left, top right, bottom left, bottom right, as a strip needs for
    // its two triangles to fill the rectangle.
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    } strip[4] = {{x, y, z, 1.0f, colour, leftU, topV},
                  {x + width, y, z, 1.0f, colour, rightU, topV},
                  {x, y + height, z, 1.0f, colour, leftU, bottomV},
                  {x + width, y + height, z, 1.0f, colour, rightU, bottomV}};
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Direct3D is done with the vertices when the call returns, so a local array is enough. The
    // call also leaves stream 0 unset, so later code drawing from a vertex buffer must set its
    // stream again.
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
}

EngineVideoMemory* InterimEngineParts::CreateVideoMemory(Win32DX8_Engine&)
{
    // A failed allocation answers null instead of throwing, here and in the other Create methods
    // below.
    return new (std::nothrow) EmptyVideoMemory;
}

EngineDrawing* InterimEngineParts::CreateDrawing(Win32DX8_Engine&)
{
    return new (std::nothrow) ScreenRectangleDrawing;
}

EngineStateCache* InterimEngineParts::CreateStateCache(Win32DX8_Engine&)
{
    return new (std::nothrow) PassThroughStates;
}

RenderManager* GameRenderManagers::CreateMaterialManager(Win32DX8_Engine*, int)
{
    // A plain RenderManager fills the place, so the set has an object there without any material
    // work being done.
    return new (std::nothrow) RenderManager;
}

RenderManager* GameRenderManagers::CreateAlphaManager(Win32DX8_Engine*, RenderManager*)
{
    return new (std::nothrow) RenderManager;
}

RenderManager* GameRenderManagers::CreateFogState(Win32DX8_Engine* engine)
{
    return new (std::nothrow) FogStateManager(engine);
}

RenderManager* GameRenderManagers::CreateVideoPlayer(Win32DX8_Engine*)
{
    // The player is built from the application given to the constructor; the engine argument is
    // not used.
    return new (std::nothrow) VideoPlayer_DX9(m_application);
}

void GameRenderServices::ClearDepth()
{
    // Depth 1 is the far end of Direct3D's range, so what is drawn next is not hidden by what came
    // before under the usual less-or-equal test.
    m_engine.ClearDepth(0, 1.0f);
}

void GameRenderServices::SetGlobalAlpha(float alpha)
{
    m_engine.SetClampedFactor(alpha);
}

int32_t GameRenderServices::GetScreenWidth()
{
    return m_engine.ScreenWidth();
}

int32_t GameRenderServices::GetScreenHeight()
{
    return m_engine.ScreenHeight();
}

void GameRenderServices::FlushTextQueue(Level* level)
{
    // The level's address serves only as a key; the level itself is not read. SetTextFade must
    // convert it the same way, or the fade would not match the layer.
    TextQueue::Flush(reinterpret_cast<uintptr_t>(level), false);
}

void GameRenderServices::SetTextFade(Level* level, float factor)
{
    // There is one key and one factor for the whole queue, so a call for another level replaces
    // the previous fade.
    TextQueue::FadeLayerKey = reinterpret_cast<uintptr_t>(level);
    TextQueue::FadeFactor = factor;
}

void GameRenderServices::FogFrameStart()
{
    if (FogState* fog = FogState::Current())
        fog->Enable();
}

void GameRenderServices::FogFrameEnd()
{
    if (FogState* fog = FogState::Current())
        fog->Disable();
}

void GameRenderServices::FogSceneEnd()
{
    if (FogState* fog = FogState::Current())
        fog->EndScene();
}

void GameRenderServices::SetViewFromCamera(Camera* camera)
{
    // Without a camera the engine keeps the view it had.
    if (camera)
        m_engine.SetCamera(*camera->GetView());
}

void GameRenderServices::ResizeCameraView(Camera* camera, int32_t width, int32_t height)
{
    if (camera)
        camera->view.SetViewport(0, 0, width, height);
}
