#include "Platform/Direct3D/BitmapImage.h"

#include <cstdint>
#include <cstring>

namespace Platform {
namespace {

uint32_t Read16(const BYTE* d, size_t at)
{
    return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8);
}

uint32_t Read32(const BYTE* d, size_t at)
{
    return Read16(d, at) | (Read16(d, at + 2) << 16);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A 5-bit channel scaled to 8 bits.
uint32_t Five(uint32_t v)
{
    return (v << 3) | (v >> 2);
}

bool SideFits(int64_t side)
{
    return side >= 1 && side <= int64_t(kMaxBitmapSide);
}

} // namespace

bool DecodeBmp(const BYTE* d, size_t size, DdsImage& image)
{
    if (size < 14 + 40 || d[0] != 'B' || d[1] != 'M')
        return false;
    const uint32_t dataOffset = Read32(d, 10);
    const uint32_t headerSize = Read32(d, 14);
    if (headerSize < 40 || uint64_t(14) + headerSize > size)
        return false;
    const int32_t width = int32_t(Read32(d, 18));
    const int32_t rawHeight = int32_t(Read32(d, 22));
    const uint32_t planes = Read16(d, 26), bits = Read16(d, 28), compression = Read32(d, 30);
    uint32_t paletteSize = Read32(d, 46);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
    if (planes != 1 || compression != 0 || !SideFits(width) || !SideFits(height))
        return false;
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    uint32_t palette[256] = {};
    if (bits == 8) {
        if (paletteSize == 0)
            paletteSize = 256;
        if (paletteSize > 256)
            return false;
        const uint64_t at = uint64_t(14) + headerSize;
        if (at + uint64_t(paletteSize) * 4 > size)
            return false;
        for (uint32_t i = 0; i < paletteSize; ++i) {
            const BYTE* e = d + at + i * 4;
            palette[i] = Argb(255, e[2], e[1], e[0]);
        }
    }
    const uint64_t stride = (uint64_t(width) * bits / 8 + 3) / 4 * 4;
    if (dataOffset > size || uint64_t(dataOffset) + stride * uint64_t(height) > size)
        return false;
    image = DdsImage{};
    image.width = UINT(width);
    image.height = UINT(height);
    image.bits = bits;
    image.format = bits == 32 ? D3DFMT_X8R8G8B8 : bits == 24 ? D3DFMT_R8G8B8 : D3DFMT_P8;
    image.levels.assign(1, std::vector<uint32_t>(size_t(width) * size_t(height)));
    std::vector<uint32_t>& texels = image.levels[0];
    for (int64_t row = 0; row < height; ++row) {
        const BYTE* line = d + dataOffset + uint64_t(row) * stride;
        const int64_t y = topDown ? row : height - 1 - row;
        uint32_t* out = &texels[size_t(y) * size_t(width)];
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                out[x] = palette[line[x]];
            } else {
                const BYTE* p = line + size_t(x) * (bits / 8);
                // 32-bit bitmaps keep no alpha: the fourth byte is padding.
                out[x] = Argb(255, p[2], p[1], p[0]);
            }
        }
    }
    return true;
}

bool DecodeTga(const BYTE* d, size_t size, DdsImage& image)
{
    if (size < 18)
        return false;
    const uint32_t idLength = d[0], mapType = d[1], type = d[2];
    const uint32_t mapFirst = Read16(d, 3), mapLength = Read16(d, 5), mapBits = d[7];
    const uint32_t width = Read16(d, 12), height = Read16(d, 14), bits = d[16], descriptor = d[17];
    if (mapType > 1 || !SideFits(width) || !SideFits(height))
        return false;
    const bool mapped = type == 1, trueColour = type == 2, grey = type == 3;
    if (!mapped && !trueColour && !grey)
        return false;
    if ((mapped && (mapType != 1 || bits != 8 || (mapBits != 24 && mapBits != 32))) ||
        (trueColour && bits != 16 && bits != 24 && bits != 32) || (grey && bits != 8))
        return false;
    uint64_t at = 18 + uint64_t(idLength);
    uint32_t palette[256] = {};
    if (mapType == 1) {
        const uint64_t entryBytes = (uint64_t(mapBits) + 7) / 8;
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return false;
        if (at + uint64_t(mapLength) * entryBytes > size)
            return false;
        for (uint32_t i = 0; i < mapLength; ++i) {
            const uint32_t index = mapFirst + i;
            const BYTE* e = d + at + i * entryBytes;
            if (mapped && index < 256)
                palette[index] = mapBits == 32 ? Argb(e[3], e[2], e[1], e[0]) : Argb(255, e[2], e[1], e[0]);
        }
        at += uint64_t(mapLength) * entryBytes;
    }
    const uint64_t pixelBytes = bits / 8;
    if (at + uint64_t(width) * height * pixelBytes > size)
        return false;
    image = DdsImage{};
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.hasAlpha = bits == 32 || (bits == 16 && (descriptor & 0xF) != 0);
    image.format = mapped ? D3DFMT_P8 : grey ? D3DFMT_L8 : bits == 32 ? D3DFMT_A8R8G8B8 : bits == 24 ? D3DFMT_R8G8B8
                                                                                                     : D3DFMT_A1R5G5B5;
    image.levels.assign(1, std::vector<uint32_t>(size_t(width) * height));
    std::vector<uint32_t>& texels = image.levels[0];
    const bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = topDown ? row : height - 1 - row;
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t x = rightToLeft ? width - 1 - column : column;
            const BYTE* p = d + at + (uint64_t(row) * width + column) * pixelBytes;
            uint32_t texel;
            if (mapped) {
                texel = palette[p[0]];
            } else if (grey) {
                texel = Argb(255, p[0], p[0], p[0]);
            } else if (bits == 16) {
                const uint32_t v = Read16(p, 0);
                const uint32_t alpha = image.hasAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
                texel = Argb(alpha, Five((v >> 10) & 31), Five((v >> 5) & 31), Five(v & 31));
            } else {
                texel = Argb(bits == 32 ? p[3] : 255, p[2], p[1], p[0]);
            }
            texels[size_t(y) * width + x] = texel;
        }
    }
    return true;
}

bool DecodeImageFile(const BYTE* data, size_t size, UINT maxLevels, DdsImage& image, int* fileFormat)
{
    if (!data)
        return false;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        *fileFormat = 4;
        return DecodeDds(data, size, maxLevels, image);
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        *fileFormat = 0;
        return DecodeBmp(data, size, image);
    }
    *fileFormat = 2;
    return DecodeTga(data, size, image);
}

} // namespace Platform
