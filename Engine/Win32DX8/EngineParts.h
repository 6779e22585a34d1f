#pragma once
// The engine's collaborators that other subsystems build, seen through the
// few operations the engine calls. The rendering subsystem implements them:
// EngineDrawing by Win32DX8_Draw, EngineVideoMemory by Win32DX8_VRAM,
// EngineStateCache by Win32DX9_States; input
// (InitInput, ShutdownInput) and the save device (CreateSaveDevice,
// DestroySaveDevice, SaveDevice::Tick) implement EngineServices.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Platform/Direct3D/D3D9.h"

class Win32DX8_Engine;
class TextureImage;

class EngineDrawing {
public:
    virtual ~EngineDrawing() = default;
    // Re-acquires the device (true on success).
    virtual bool RefreshDevice(IDirect3DDevice9* device) = 0;
    virtual HRESULT RestoreDeviceObjects() = 0;
    virtual void ReleaseDevice() = 0;
    // One textured, alpha-blended screen rectangle (a two-triangle strip)
    // with the texture set on stage 0; the video presenter draws its frames
    // so. The colour is bytes red, green, blue, alpha.
    virtual void DrawTexturedRectangle(float x, float y, float z, float width, float height, float leftU, float topV,
                                       float rightU, float bottomV, uint32_t colour) = 0;
};

class EngineVideoMemory {
public:
    virtual ~EngineVideoMemory() = default;
    // Re-acquires the device and restores every texture node (true on success).
    virtual bool RestoreDevice(IDirect3DDevice9* device) = 0;
    virtual void RestoreDeviceObjects() = 0;
    virtual void InvalidateDeviceObjects() = 0;
    virtual void DeleteDeviceObjects() = 0;
    // Describes the image as the back buffer and makes the screen's node.
    virtual void CreateScreenTexture(TextureImage* image) = 0;
    // Level 0 of the image becomes render target 0, its depth surface the depth-stencil surface.
    virtual void BindRenderTarget(TextureImage* image) = 0;
    // The image's texture on a stage (none when it has no device texture), or no texture.
    virtual void BindImage(TextureImage* image, DWORD stage) = 0;
    virtual void UnbindStage(DWORD stage) = 0;
    // Erases every node.
    virtual void ClearAll() = 0;
};

class EngineStateCache {
public:
    virtual ~EngineStateCache() = default;
    virtual bool RefreshDevice(IDirect3DDevice9* device) = 0;
    // Drops the held device; 1.
    virtual int32_t ReleaseDevice() = 0;
};

// Makes the three parts for an engine; null when an allocation fails.
class EnginePartFactory {
public:
    virtual ~EnginePartFactory() = default;
    virtual EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) = 0;
    virtual EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) = 0;
    virtual EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) = 0;
};

class EngineServices {
public:
    virtual ~EngineServices() = default;
    virtual void InitInput(HWND window) = 0;
    virtual void ShutdownInput() = 0;
    virtual void CreateSaveDevice(const char* engineName) = 0;
    virtual void DestroySaveDevice() = 0;
    virtual void TickSaveDevice() = 0;
};

// Installed by the program before Win32DX8_Engine::Init (not owned).
void SetEnginePartFactory(EnginePartFactory* factory);
void SetEngineServices(EngineServices* services);
