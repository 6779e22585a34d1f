#pragma once
// One device texture of video memory: a file texture created through the
// utility library in the managed pool (it survives a reset), a render target
// (recreated after a reset, with a depth surface of its own when asked), or
// the screen copy that stands for the back buffer. Device objects are counted
// references released by the node.
#include <cstdint>

#include "Platform/Direct3D/D3D9.h"

class Win32DX8_VRAM;

class VRAM_Node {
public:
    enum Kind : uint32_t {
        kEmpty = 0,
        kFileTexture = 1,
        kRenderTarget = 0x2, // recreated after a reset
        kOwnDepth = 0x4,
        kScreen = 0x6,
    };
    // A resolved file name's room (the game's path buffers).
    static constexpr int32_t kNameLength = 512;

    VRAM_Node(int32_t handle, Win32DX8_VRAM* manager, int32_t fileFormat);
    virtual ~VRAM_Node();
    VRAM_Node(const VRAM_Node&) = delete;
    VRAM_Node& operator=(const VRAM_Node&) = delete;

    // Takes the manager's current device (counted).
    void Init();
    // A render target is made again at its size, with its depth surface if it had one.
    void Restore();
    // Everything but a file texture's objects goes.
    void Invalidate();
    // Drops the device.
    void Delete();
    // Loads the file into a managed texture; opaque black texels become
    // transparent black. False when the file cannot be made a texture.
    bool LoadFile(const char* name, int32_t mipLevels, int32_t format);
    // A one-level target of the back buffer's format, rounded up to powers of
    // two on a device that needs them; the final size is written back. False
    // (everything released) when a creation fails.
    bool CreateRenderTarget(int32_t* width, int32_t* height, bool withDepth);
    // The screen copy: the back buffer and the device's depth surface.
    void SetScreen(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depth, int32_t width, int32_t height);
    void Bind(DWORD stage);
    // The second texture, which is always empty.
    void BindSecond(DWORD stage);
    void SetAsRenderTarget();

    int32_t Handle() const { return m_handle; }
    uint32_t Kind() const { return m_kind; }
    const char* Name() const { return m_name; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    IDirect3DTexture9* Texture() const { return m_texture; }
    IDirect3DSurface9* Surface() const { return m_surface; }
    IDirect3DSurface9* DepthSurface() const { return m_depthSurface; }
    IDirect3DDevice9* Device() const { return m_device; }
    // Images registered under this node's name.
    int32_t references = 1;

private:
    void ReleaseObjects();
    void TakeDevice();

    int32_t m_handle;
    Win32DX8_VRAM* m_manager;
    [[maybe_unused]] int32_t m_fileFormat;
    IDirect3DDevice9* m_device = nullptr;
    uint32_t m_kind = kEmpty;
    char m_name[kNameLength] = {};
    int32_t m_width = 0;
    int32_t m_height = 0;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DSurface9* m_surface = nullptr;
    IDirect3DTexture9* m_secondTexture = nullptr;
    IDirect3DSurface9* m_depthSurface = nullptr;
};
