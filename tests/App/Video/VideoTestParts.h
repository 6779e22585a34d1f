/*
 * Supplies the parts an engine asks its factory for, so that video tests can look at what was
 * drawn. The drawing part gets each rectangle while its texture is still set at stage 0, copies
 * the pixels, draws through the device and keeps the record. Frames may come from a streaming
 * thread, so the list of records is guarded by a lock and read as a copy. The other parts only
 * accept their calls.
 */
#pragma once
// The engine's parts for video tests: a drawing object that draws the video
// presenter's rectangle through the device (pre-transformed, textured) and
// keeps what it drew, and inert video memory and state cache.
#include <mutex>
#include <vector>

#include "Engine/Win32DX8/EngineParts.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Direct3D/ShadowDevice.h"

struct DrawnRectangle {
    float x, y, z, width, height, leftU, topV, rightU, bottomV;
    D3DCOLOR colour;
    // The stage-0 texture's level 0 when it was drawn (A8R8G8B8 / X8R8G8B8 values).
    UINT textureWidth = 0;
    UINT textureHeight = 0;
    // Row after row without padding; stays empty when no texture could be read.
    std::vector<uint32_t> texture;

    // Not range-checked, so the texture must have been captured. In one 1024 wide, (639, 479) is
    // entry 479 * 1024 + 639 = 491135. Alpha is masked off: 0xFF102030 gives 0x102030.
    uint32_t Texel(UINT tx, UINT ty) const { return texture[size_t(ty) * textureWidth + tx] & 0xFFFFFFu; }
};

class RectangleDrawing : public EngineDrawing {
public:
    bool RefreshDevice(IDirect3DDevice9* device) override
    {
        // Only borrowed: no reference is added here and none is released below.
        m_device = device;
        return true;
    }
    HRESULT RestoreDeviceObjects() override { return S_OK; }
    void ReleaseDevice() override { m_device = nullptr; }

    void DrawTexturedRectangle(float x, float y, float z, float width, float height, float leftU, float topV,
                               float rightU, float bottomV, uint32_t colour) override
    {
        DrawnRectangle drawn{x, y, z, width, height, leftU, topV, rightU, bottomV, colour, 0, 0, {}};
        // Without a device, or with one of another kind, the cast gives null and the rectangle is
        // kept without pixels.
        if (auto* shadow = dynamic_cast<Platform::ShadowDevice*>(m_device)) {
            if (auto* texture = dynamic_cast<IDirect3DTexture9*>(shadow->Texture(0))) {
                IDirect3DSurface9* level = nullptr;
                if (SUCCEEDED(texture->GetSurfaceLevel(0, &level))) {
                    auto* memory = static_cast<Platform::MemorySurface*>(level);
                    drawn.textureWidth = memory->Width();
                    drawn.textureHeight = memory->Height();
                    for (UINT ty = 0; ty < memory->Height(); ++ty)
                        for (UINT tx = 0; tx < memory->Width(); ++tx)
                            drawn.texture.push_back(memory->Pixel(tx, ty));
                    // GetSurfaceLevel added a reference, which has to be given back.
                    level->Release();
                }
            }
        }
        if (m_device) {
            // The order of the fields must follow the vertex format set below: position with rhw,
            // diffuse colour, one pair of texture coordinates.
            struct Vertex {
                float x, y, z, rhw;
                D3DCOLOR colour;
                float u, v;
            } strip[4] = {{x, y, z, 1.0f, colour, leftU, topV},
                          {x + width, y, z, 1.0f, colour, rightU, topV},
                          {x, y + height, z, 1.0f, colour, leftU, bottomV},
                          {x + width, y + height, z, 1.0f, colour, rightU, bottomV}};
            m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
        }
        // Taken only after the copying and drawing, so a reader waits no longer than one push.
        std::lock_guard<std::mutex> hold(lock);
        drawnRectangles.push_back(std::move(drawn));
    }

    std::vector<DrawnRectangle> Drawn()
    {
        std::lock_guard<std::mutex> hold(lock);
        return drawnRectangles;
    }

    std::mutex lock;
    std::vector<DrawnRectangle> drawnRectangles;

private:
    IDirect3DDevice9* m_device = nullptr;
};

struct InertVideoMemory : EngineVideoMemory {
    bool RestoreDevice(IDirect3DDevice9*) override { return true; }
    void RestoreDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}
    void DeleteDeviceObjects() override {}
    void CreateScreenTexture(TextureImage*) override {}
    void BindRenderTarget(TextureImage*) override {}
    void BindImage(TextureImage*, DWORD) override {}
    void UnbindStage(DWORD) override {}
    void ClearAll() override {}
};

struct InertStateCache : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 1; }
};

struct VideoTestParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine&) override { return new InertVideoMemory; }
    EngineDrawing* CreateDrawing(Win32DX8_Engine&) override { return drawing = new RectangleDrawing; }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new InertStateCache; }
    // Null until the engine asks for its drawing part; afterwards the latest one made.
    RectangleDrawing* drawing = nullptr;
};
