#include "Platform/Direct3D/D3DX9.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/Files/PlatformFile.h"

namespace {

uint32_t Read32(const BYTE* d, size_t at)
{
    return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) | (uint32_t(d[at + 3]) << 24);
}

// A channel through its mask, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = __builtin_ctz(mask);
    uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

uint32_t Expand565(uint16_t c)
{
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb, int total)
{
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        uint32_t ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= ((ca * uint32_t(wa) + cb * uint32_t(wb)) / uint32_t(total)) << s;
    }
    return out;
}

// One 4 x 4 colour block into `out` (ARGB, alpha 0xFF unless transparent).
void ColourBlock(const BYTE* block, bool allowTransparent, uint32_t out[16])
{
    uint16_t c0 = uint16_t(block[0] | (block[1] << 8)), c1 = uint16_t(block[2] | (block[3] << 8));
    uint32_t colours[4];
    colours[0] = Expand565(c0) | 0xFF000000u;
    colours[1] = Expand565(c1) | 0xFF000000u;
    if (c0 > c1 || !allowTransparent) {
        colours[2] = Mix(colours[0], colours[1], 2, 1, 3) | 0xFF000000u;
        colours[3] = Mix(colours[0], colours[1], 1, 2, 3) | 0xFF000000u;
    } else {
        colours[2] = Mix(colours[0], colours[1], 1, 1, 2) | 0xFF000000u;
        colours[3] = 0;
    }
    uint32_t bits = uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) |
                    (uint32_t(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
        out[i] = colours[(bits >> (2 * i)) & 3];
}

// Decodes the top level of a DDS image to ARGB; false when unreadable. The
// file must hold the whole image before room is made for its pixels.
bool DecodeDds(const BYTE* d, size_t size, UINT& width, UINT& height, std::vector<uint32_t>& pixels)
{
    if (!d || size < 128 || std::memcmp(d, "DDS ", 4) != 0 || Read32(d, 4) != 124)
        return false;
    height = Read32(d, 12);
    width = Read32(d, 16);
    uint32_t pfFlags = Read32(d, 80), fourCC = Read32(d, 84), bits = Read32(d, 88);
    uint32_t rMask = Read32(d, 92), gMask = Read32(d, 96), bMask = Read32(d, 100), aMask = Read32(d, 104);
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    const size_t data = 128;
    if (pfFlags & 0x4) {
        int kind = fourCC == MAKEFOURCC('D', 'X', 'T', '1') ? 1
                   : fourCC == MAKEFOURCC('D', 'X', 'T', '3') ? 3
                   : fourCC == MAKEFOURCC('D', 'X', 'T', '5') ? 5
                                                               : 0;
        if (!kind)
            return false;
        size_t blockBytes = kind == 1 ? 8 : 16;
        UINT bw = (width + 3) / 4, bh = (height + 3) / 4;
        if (size < data + size_t(bw) * bh * blockBytes)
            return false;
        pixels.assign(size_t(width) * height, 0);
        for (UINT by = 0; by < bh; ++by) {
            for (UINT bx = 0; bx < bw; ++bx) {
                const BYTE* block = &d[data + (size_t(by) * bw + bx) * blockBytes];
                uint32_t texels[16];
                ColourBlock(kind == 1 ? block : block + 8, kind == 1, texels);
                if (kind == 3) {
                    for (int i = 0; i < 16; ++i) {
                        uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
                        texels[i] = (texels[i] & 0xFFFFFFu) | ((a * 17) << 24);
                    }
                } else if (kind == 5) {
                    uint32_t a[8];
                    a[0] = block[0];
                    a[1] = block[1];
                    for (int i = 2; i < 8; ++i)
                        a[i] = a[0] > a[1] ? ((8 - i) * a[0] + (i - 1) * a[1]) / 7
                               : i < 6     ? ((6 - i) * a[0] + (i - 1) * a[1]) / 5
                               : i == 6    ? 0
                                           : 255;
                    uint64_t indices = 0;
                    for (int i = 0; i < 6; ++i)
                        indices |= uint64_t(block[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i)
                        texels[i] = (texels[i] & 0xFFFFFFu) | (a[(indices >> (3 * i)) & 7] << 24);
                }
                for (int i = 0; i < 16; ++i) {
                    UINT x = bx * 4 + UINT(i % 4), y = by * 4 + UINT(i / 4);
                    if (x < width && y < height)
                        pixels[size_t(y) * width + x] = texels[i];
                }
            }
        }
        return true;
    }
    if (!(pfFlags & 0x40) || (bits != 32 && bits != 24 && bits != 16))
        return false;
    size_t bytes = bits / 8;
    if (size < data + size_t(width) * height * bytes)
        return false;
    pixels.assign(size_t(width) * height, 0);
    bool hasAlpha = (pfFlags & 0x1) && aMask;
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint32_t p = 0;
        for (size_t b = 0; b < bytes; ++b)
            p |= uint32_t(d[data + i * bytes + b]) << (8 * b);
        uint32_t a = hasAlpha ? Channel(p, aMask) : 255;
        pixels[i] = (a << 24) | (Channel(p, rMask) << 16) | (Channel(p, gMask) << 8) | Channel(p, bMask);
    }
    return true;
}

} // namespace

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* destSurface, const void* destPalette, const RECT* destRect,
                                 const char* srcFile, const RECT* srcRect, DWORD filter, D3DCOLOR colorKey,
                                 void* srcInfo)
{
    if (!destSurface || !srcFile)
        return D3DERR_INVALIDCALL;
    std::ifstream in(Platform::MapDiskPath(srcFile), std::ios::binary);
    if (!in)
        return D3DXERR_INVALIDDATA;
    std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return D3DXLoadSurfaceFromFileInMemory(destSurface, destPalette, destRect, data.data(), UINT(data.size()), srcRect,
                                           filter, colorKey, srcInfo);
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destSurface, const void*, const RECT* destRect,
                                        const void* srcData, UINT srcDataSize, const RECT*, DWORD, D3DCOLOR, void*)
{
    if (!destSurface)
        return D3DERR_INVALIDCALL;
    UINT width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!DecodeDds(static_cast<const BYTE*>(srcData), srcDataSize, width, height, pixels))
        return D3DXERR_INVALIDDATA;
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
        for (UINT x = 0; x < tw; ++x) {
            // Nearest texel: the image is scaled to the destination.
            uint32_t p = pixels[size_t(y) * height / th * width + size_t(x) * width / tw];
            row[x] = desc.Format == D3DFMT_X8R8G8B8 ? (p | 0xFF000000u) : p;
        }
    }
    destSurface->UnlockRect();
    return D3D_OK;
}
