#pragma once
// Video memory: every device texture the renderer binds by way of a
// TextureImage, one VRAM_Node each, kept in an ordered map from an integer
// handle that the image remembers. File textures are made from the image's
// file name (one node per name, counted: the last image released erases it);
// render targets are recreated after a reset at their stored size; the screen
// node stands for the back buffer. Handles are never reused within a run.
#include <cstdint>

#include "Engine/Core/Containers/OrderedMap.h"
#include "Engine/Win32DX8/EngineParts.h"
#include "Platform/Direct3D/D3D9.h"

class TextureImage;
class VRAM_Node;
class Win32DX8_Engine;

class Win32DX8_VRAM : public EngineVideoMemory {
public:
    explicit Win32DX8_VRAM(Win32DX8_Engine* engine);
    ~Win32DX8_VRAM() override;
    Win32DX8_VRAM(const Win32DX8_VRAM&) = delete;
    Win32DX8_VRAM& operator=(const Win32DX8_VRAM&) = delete;

    // ---- Device hooks ----
    // The manager and every node take the device (counted); RestoreDevice is
    // the engine's name for it.
    void InitDeviceObjects(IDirect3DDevice9* device);
    // Takes the device and restores every node (true).
    bool RestoreDevice(IDirect3DDevice9* device) override;
    // The screen node takes the current target and depth surface; render
    // targets are made again.
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void DeleteDeviceObjects() override;

    // ---- Images ----
    // The handle of the node of the image's file name, made on first use; -1
    // (also stored) when the file cannot be made a texture.
    int32_t RegisterImage(TextureImage* image);
    int32_t FindOrCreateByName(TextureImage* image);
    // The image gets a handle; with a node only when the target could be made.
    void CreateRenderTarget(TextureImage* image, bool withDepth);
    // Describes the image as the back buffer (format 42) and makes the screen node.
    void CreateScreenTexture(TextureImage* image) override;
    void BindImage(TextureImage* image, DWORD stage) override;
    void BindImageSecond(TextureImage* image, DWORD stage);
    // Texture wrapping of stage 0 off (render state 128), for screen sprites.
    void ClearTextureWrap();
    void SetRenderTargetImage(TextureImage* image);
    void BindRenderTarget(TextureImage* image) override { SetRenderTargetImage(image); }
    // The whole back buffer into the image's node surface.
    void CopyBackBuffer(TextureImage* image);
    void UnbindStage(DWORD stage) override;
    void ClearWrap0();
    // Drops the image's registration; the node goes with its last image.
    // Returns the handle the image had.
    int32_t ReleaseImage(TextureImage* image);
    VRAM_Node* FindNode(int32_t handle) const;
    void ClearAll() override;

    IDirect3DDevice9* Device() const { return m_device; }
    int32_t ScreenHandle() const { return m_screenHandle; }
    int32_t LastHandle() const { return m_lastHandle; }
    size_t NodeCount() const { return m_nodes.Count(); }

private:
    VRAM_Node* NewNode();
    void Insert(VRAM_Node* node);
    void Erase(int32_t handle);

    [[maybe_unused]] Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
    int32_t m_screenHandle = -1;
    IDirect3DSurface9* m_backBuffer = nullptr;
    IDirect3DSurface9* m_depthSurface = nullptr;
    int32_t m_fileMipLevels = 0;
    int32_t m_fileFormat = 21; // A8R8G8B8
    int32_t m_lastHandle = -1;
    OrderedMap<VRAM_Node*> m_nodes;
};
