// The DDS loader over any bytes: into surfaces of both 32-bit formats, whole
// and through a rectangle, smaller and larger than the image; and as a
// texture made from the file with its levels and the colour key, at the
// file's size and at a forced one, which the texture then has.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UINT length = size > 0x7FFFFFFF ? 0x7FFFFFFF : UINT(size);
    Platform::MemorySurface small(3, 5, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    D3DXLoadSurfaceFromFileInMemory(&small, nullptr, nullptr, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);
    Platform::MemorySurface large(64, 32, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM);
    RECT part{5, 3, 61, 30};
    D3DXLoadSurfaceFromFileInMemory(&large, nullptr, &part, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);

    IDirect3DDevice9* device = Fuzz::HeadlessDevice();
    if (!device)
        return 0;
    struct {
        UINT size;
        UINT levels;
        D3DFORMAT format;
    } asks[] = {{D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8}, {16, 3, D3DFMT_X8R8G8B8}};
    // The file call reads the bytes from a file of this process's own.
    static const std::string path = "/tmp/kavan4-fuzz-dds-" + std::to_string(getpid()) + ".dds";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const auto& ask : asks) {
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        if (SUCCEEDED(D3DXCreateTextureFromFileExA(device, path.c_str(), ask.size, ask.size, ask.levels, 0, ask.format,
                                                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, &info,
                                                   nullptr, &texture))) {
            // The texture is the size asked for, or the file's.
            D3DSURFACE_DESC desc{};
            texture->GetLevelDesc(0, &desc);
            if (ask.size != D3DX_DEFAULT && (desc.Width != ask.size || desc.Height != ask.size))
                __builtin_trap();
            if (ask.size == D3DX_DEFAULT && (desc.Width != info.Width || desc.Height != info.Height))
                __builtin_trap();
            texture->Release();
        }
    }
    std::remove(path.c_str());
    return 0;
}
