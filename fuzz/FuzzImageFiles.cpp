// BMP and TGA pictures from any bytes, as the utility library reads them:
// decoded directly (a picture has one level of exactly width x height
// texels, both sides within the limit, or is refused), into a surface, and
// as a texture at the file's size and at a forced one, which the texture
// then has.
#include <cstddef>
#include <cstdint>

#include "Platform/Direct3D/BitmapImage.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

namespace {

void RequireImageFiles(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckDecoded(bool decoded, const Platform::DdsImage& image)
{
    if (!decoded)
        return;
    RequireImageFiles(image.width >= 1 && image.width <= Platform::kMaxBitmapSide);
    RequireImageFiles(image.height >= 1 && image.height <= Platform::kMaxBitmapSide);
    RequireImageFiles(image.levels.size() == 1);
    RequireImageFiles(image.levels[0].size() == size_t(image.width) * image.height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::DdsImage bmp, tga;
    CheckDecoded(Platform::DecodeBmp(data, size, bmp), bmp);
    CheckDecoded(Platform::DecodeTga(data, size, tga), tga);

    UINT length = size > 0x7FFFFFFF ? 0x7FFFFFFF : UINT(size);
    Platform::MemorySurface surface(7, 5, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    D3DXLoadSurfaceFromFileInMemory(&surface, nullptr, nullptr, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);

    IDirect3DDevice9* device = Fuzz::HeadlessDevice();
    if (!device)
        return 0;
    for (UINT side : {UINT(D3DX_DEFAULT), 8u}) {
        IDirect3DTexture9* texture = nullptr;
        D3DXIMAGE_INFO info{};
        if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data, length, side, side, 1, 0, D3DFMT_A8R8G8B8,
                                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info,
                                                          nullptr, &texture))) {
            D3DSURFACE_DESC desc{};
            texture->GetLevelDesc(0, &desc);
            RequireImageFiles(side == D3DX_DEFAULT ? desc.Width == info.Width && desc.Height == info.Height
                                         : desc.Width == side && desc.Height == side);
            texture->Release();
        }
    }
    return 0;
}
