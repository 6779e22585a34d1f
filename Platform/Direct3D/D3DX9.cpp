/*
 * Turns image files, or images already in memory, into textures and surface contents. File loaders
 * read the whole file and hand the bytes to their in-memory counterparts, which decode to 32-bit
 * texels. Textures then go through TextureFromImage, which settles size and format, applies the
 * colour key, completes the mip chain and uploads each level. A ShadowDevice can replace a texture
 * file with a plain image before the disk is touched, and it also records the outcome of each
 * D3DXCreateTextureFromFileExA call.
 */
#include "Platform/Direct3D/D3DX9.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "Platform/Direct3D/BitmapImage.h"
#include "Platform/Direct3D/DdsImage.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Files/PlatformFile.h"

using Platform::DdsImage;

namespace {

// The whole file; false when it cannot be opened or read (a folder, for
// one: the stream's read reports it rather than throwing).
bool ReadWholeFile(const char* name, std::vector<BYTE>& data)
{
    std::ifstream in(Platform::MapDiskPath(name), std::ios::binary);
    if (!in)
        return false;
    char chunk[65536];
    // The last read usually comes up short and fails, yet its bytes count: a file of 70000 bytes
    // gives 65536 and then 4464. The next read yields 0 and ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        data.insert(data.end(), chunk, chunk + in.gcount());
    // Reaching the end also sets the fail bit, so only the bad bit tells a real read error from a
    // finished file.
    return !in.bad();
}

} // namespace
using Platform::DecodeDds;

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* destSurface, const void* destPalette, const RECT* destRect,
                                 const char* srcFile, const RECT* srcRect, DWORD filter, D3DCOLOR colorKey,
                                 void* srcInfo)
{
    if (!destSurface || !srcFile)
        return D3DERR_INVALIDCALL;
    std::vector<BYTE> data;
    if (!ReadWholeFile(srcFile, data))
        return D3DXERR_INVALIDDATA;
    return D3DXLoadSurfaceFromFileInMemory(destSurface, destPalette, destRect, data.data(), UINT(data.size()), srcRect,
                                           filter, colorKey, srcInfo);
}

// Decodes the image and writes it over the destination rectangle, scaled to fit. The whole image
// is sampled by nearest texel, whatever source rectangle or filter is passed.
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destSurface, const void*, const RECT* destRect,
                                        const void* srcData, UINT srcDataSize, const RECT*, DWORD, D3DCOLOR, void*)
{
    if (!destSurface)
        return D3DERR_INVALIDCALL;
    DdsImage image;
    int fileFormat = D3DXIFF_DDS;
    if (!Platform::DecodeImageFile(static_cast<const BYTE*>(srcData), srcDataSize, 1, image, &fileFormat))
        return D3DXERR_INVALIDDATA;
    UINT width = image.width, height = image.height;
    const std::vector<uint32_t>& pixels = image.levels[0];
    // Zeroed, so a GetDesc that fails without filling it leaves D3DFMT_UNKNOWN, which the format
    // test refuses.
    D3DSURFACE_DESC desc{};
    destSurface->GetDesc(&desc);
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    RECT target = destRect ? *destRect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    D3DLOCKED_RECT locked{};
    if (FAILED(destSurface->LockRect(&locked, &target, 0)))
        return D3DERR_INVALIDCALL;
    UINT tw = UINT(target.right - target.left), th = UINT(target.bottom - target.top);
    for (UINT y = 0; y < th; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch));
        // Multiplying before dividing keeps the fraction until the end: 4 source columns onto 2
        // read columns 0 and 2. The row is divided down to a whole number before it is multiplied
        // by the image width.
        for (UINT x = 0; x < tw; ++x) {
            // Nearest texel: the image is scaled to the destination.
            uint32_t p = pixels[size_t(y) * height / th * width + size_t(x) * width / tw];
            // The top byte of X8R8G8B8 carries no alpha, so it is set to opaque.
            row[x] = desc.Format == D3DFMT_X8R8G8B8 ? (p | 0xFF000000u) : p;
        }
    }
    destSurface->UnlockRect();
    return D3D_OK;
}

namespace {

bool PowerOfTwo(UINT v)
{
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, while 12 & 11 leaves 8. Zero would pass
    // that test and is excluded first.
    return v && !(v & (v - 1));
}

// Rounds up and leaves a power of two as it is: 100 becomes 128, 64 stays 64.
UINT NextPowerOfTwo(UINT v)
{
    UINT p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// Halves an image with a 2 x 2 box (a single column or row where a side is 1).
std::vector<uint32_t> BoxHalf(const std::vector<uint32_t>& in, UINT w, UINT h)
{
    UINT ow = std::max(w / 2, 1u), oh = std::max(h / 2, 1u);
    std::vector<uint32_t> out(size_t(ow) * oh);
    for (UINT y = 0; y < oh; ++y) {
        for (UINT x = 0; x < ow; ++x) {
            // The clamp makes a side of 1 read the same column or row twice, which leaves its
            // average unchanged. With an odd width of 5 the two output columns read 0, 1 and 2, 3,
            // and column 4 is left out.
            UINT x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
            UINT y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
            uint32_t p[4] = {in[size_t(y0) * w + x0], in[size_t(y0) * w + x1], in[size_t(y1) * w + x0],
                             in[size_t(y1) * w + x1]};
            uint32_t v = 0;
            for (int s = 0; s < 32; s += 8) {
                // Starting at 2 rounds to nearest: 0, 0, 1, 1 gives 4 / 4 = 1 instead of 0. The
                // most possible, 4 * 255 + 2 = 1022, still gives 255, so no channel spills into
                // the next.
                uint32_t sum = 2;
                for (uint32_t q : p)
                    sum += (q >> s) & 0xFF;
                v |= (sum / 4) << s;
            }
            out[size_t(y) * ow + x] = v;
        }
    }
    return out;
}

std::vector<uint32_t> ScaleNearest(const std::vector<uint32_t>& in, UINT w, UINT h, UINT ow, UINT oh)
{
    std::vector<uint32_t> out(size_t(ow) * oh);
    // The 64-bit products cannot overflow, and the division rounds down, so the index stays below
    // the source side.
    for (UINT y = 0; y < oh; ++y)
        for (UINT x = 0; x < ow; ++x)
            out[size_t(y) * ow + x] = in[size_t(uint64_t(y) * h / oh) * w + size_t(uint64_t(x) * w / ow)];
    return out;
}

// The texture of a decoded image: keyed, scaled, its chain completed.
HRESULT TextureFromImage(IDirect3DDevice9* device, DdsImage& image, UINT width, UINT height, UINT mipLevels,
                         DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                         IDirect3DTexture9** texture, D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_DDS)
{
    if (format == D3DFMT_UNKNOWN || format == D3DFORMAT(D3DX_DEFAULT))
        format = D3DFMT_A8R8G8B8;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    // A side of 0 or either default value means the image's own size; each side is chosen
    // separately.
    bool sized = width && width != D3DX_DEFAULT && width != D3DX_DEFAULT_NONPOW2;
    UINT w = sized ? width : image.width;
    sized = height && height != D3DX_DEFAULT && height != D3DX_DEFAULT_NONPOW2;
    UINT h = sized ? height : image.height;
    // If one side is no power of two both go through the rounding, which changes only the side
    // that needs it: 100 x 64 becomes 128 x 64.
    if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) && (!PowerOfTwo(w) || !PowerOfTwo(h))) {
        w = NextPowerOfTwo(w);
        h = NextPowerOfTwo(h);
    }
    if (w > 16384 || h > 16384)
        return D3DERR_INVALIDCALL;
    UINT chain = 1;
    // Counts halvings of the longer side down to 1: 256 x 64 takes 8, so the full chain has 9
    // levels.
    for (UINT s = std::max(w, h); s > 1; s /= 2)
        ++chain;
    UINT levels = (mipLevels == 0 || mipLevels == D3DX_DEFAULT) ? chain : std::min(mipLevels, chain);
    // The file's own levels serve only at the file's size.
    if (w != image.width || h != image.height) {
        // image.width and image.height keep the file's size here, because srcInfo reports them at
        // the end.
        image.levels.resize(1);
        image.levels[0] = ScaleNearest(image.levels[0], image.width, image.height, w, h);
    }
    if (image.levels.size() > levels)
        image.levels.resize(levels);
    // Keying comes before the missing levels are made, so that they average transparent black and
    // not the key colour. The match is exact and includes alpha; a key of 0 turns keying off.
    for (std::vector<uint32_t>& level : image.levels)
        for (uint32_t& texel : level)
            if (colorKey && texel == colorKey)
                texel = 0;
    // Each missing level is halved from the one before it, whose sides are w >> i and h >> i but
    // at least 1: level 3 of 16 x 4 is 2 x 1.
    while (image.levels.size() < levels) {
        UINT i = UINT(image.levels.size()) - 1;
        image.levels.push_back(BoxHalf(image.levels[i], std::max(w >> i, 1u), std::max(h >> i, 1u)));
    }
    IDirect3DTexture9* made = nullptr;
    HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, &made, nullptr);
    if (FAILED(hr))
        return hr;
    for (UINT i = 0; i < levels; ++i) {
        D3DLOCKED_RECT locked{};
        if (FAILED(made->LockRect(i, &locked, nullptr, 0))) {
            // The texture is not yet handed to the caller, so its only reference has to be dropped
            // here.
            made->Release();
            return D3DERR_INVALIDCALL;
        }
        UINT lw = std::max(w >> i, 1u), lh = std::max(h >> i, 1u);
        for (UINT y = 0; y < lh; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch));
            for (UINT x = 0; x < lw; ++x) {
                uint32_t p = image.levels[i][size_t(y) * lw + x];
                row[x] = format == D3DFMT_X8R8G8B8 ? (p | 0xFF000000u) : p;
            }
        }
        made->UnlockRect(i);
    }
    if (srcInfo)
        *srcInfo = D3DXIMAGE_INFO{image.width, image.height, 1, image.fileLevels, image.format, D3DRTYPE_TEXTURE,
                                  fileFormat};
    *texture = made;
    return D3D_OK;
}

} // namespace

namespace {

HRESULT CreateTextureFromFile(IDirect3DDevice9* device, const char* srcFile, UINT width, UINT height,
                              UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                              DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                              IDirect3DTexture9** texture)
{
    // Cleared before the checks, so the caller finds null after any failure.
    if (texture)
        *texture = nullptr;
    if (!device || !srcFile || !texture || palette)
        return D3DERR_INVALIDCALL;
    // A backend may stand in for the file (the headless one's table).
    if (auto* shadow = dynamic_cast<Platform::ShadowDevice*>(device)) {
        UINT w = 0, h = 0;
        HRESULT hr = D3D_OK;
        // True means the device answers for this file: a failed hr is returned as it is, and
        // otherwise an opaque white image of the given size takes the normal path, including
        // scaling and mip levels.
        if (shadow->TextureFileStandIn(srcFile, &w, &h, &hr)) {
            if (FAILED(hr))
                return hr;
            DdsImage image;
            image.width = w;
            image.height = h;
            image.format = D3DFMT_A8R8G8B8;
            image.levels.assign(1, std::vector<uint32_t>(size_t(w) * h, 0xFFFFFFFFu));
            return TextureFromImage(device, image, width, height, mipLevels, usage, format, pool, colorKey, srcInfo,
                                    texture);
        }
    }
    std::vector<BYTE> data;
    if (!ReadWholeFile(srcFile, data))
        return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(device, data.data(), UINT(data.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, srcInfo, palette,
                                               texture);
}

} // namespace

// Decodes the bytes and builds the texture from them. A palette is refused, and the filter
// arguments have no effect: scaling is by nearest texel and missing levels by box.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture)
{
    if (texture)
        *texture = nullptr;
    if (!device || !srcData || !texture || palette)
        return D3DERR_INVALIDCALL;
    DdsImage image;
    int fileFormat = D3DXIFF_DDS;
    if (!Platform::DecodeImageFile(static_cast<const BYTE*>(srcData), srcDataSize, 16, image, &fileFormat))
        return D3DXERR_INVALIDDATA;
    return TextureFromImage(device, image, width, height, mipLevels, usage, format, pool, colorKey, srcInfo, texture,
                            D3DXIMAGE_FILEFORMAT(fileFormat));
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* srcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture)
{
    // Collected locally even when the caller wants no info, since the recorded line needs the
    // size; it stays 0 x 0 when loading fails early.
    D3DXIMAGE_INFO info{};
    HRESULT hr = CreateTextureFromFile(device, srcFile, width, height, mipLevels, usage, format, pool, filter,
                                       mipFilter, colorKey, &info, palette, texture);
    // The caller's structure is left untouched on failure.
    if (SUCCEEDED(hr) && srcInfo)
        *srcInfo = info;
    // Failures are recorded too. A null device gives a null cast and so skips the record.
    if (auto* shadow = dynamic_cast<Platform::ShadowDevice*>(device))
        shadow->RecordCall(Platform::RecordLine("D3DX.CreateTextureFromFileEx(%s, %u, %u, %u, %u, %u, %u, %08x) = %08x, %ux%u",
                                                srcFile ? srcFile : "null", width, height, mipLevels, usage,
                                                unsigned(format), unsigned(pool), colorKey, unsigned(hr), info.Width,
                                                info.Height));
    return hr;
}
