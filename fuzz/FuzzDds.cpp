// The DDS loader over any bytes: into surfaces of both 32-bit formats, whole
// and through a rectangle, smaller and larger than the image; and as a
// texture with its levels, the colour key, the file's size and a forced one.
#include <cstddef>
#include <cstdint>

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Headless/HeadlessBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UINT length = size > 0x7FFFFFFF ? 0x7FFFFFFF : UINT(size);
    Platform::MemorySurface small(3, 5, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    D3DXLoadSurfaceFromFileInMemory(&small, nullptr, nullptr, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);
    Platform::MemorySurface large(64, 32, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM);
    RECT part{5, 3, 61, 30};
    D3DXLoadSurfaceFromFileInMemory(&large, nullptr, &part, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);

    static IDirect3DDevice9* device = [] {
        Platform::UseHeadless();
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        IDirect3DDevice9* made = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &made);
        d3d->Release();
        return made;
    }();
    if (!device)
        return 0;
    struct {
        UINT size;
        UINT levels;
        D3DFORMAT format;
    } asks[] = {{D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8}, {16, 3, D3DFMT_X8R8G8B8}};
    for (const auto& ask : asks) {
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data, length, ask.size, ask.size, ask.levels, 0,
                                                          ask.format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                          0xFF000000, &info, nullptr, &texture)))
            texture->Release();
    }
    return 0;
}
