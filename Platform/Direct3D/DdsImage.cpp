/*
 * Turns the bytes of a DDS file into ARGB texels held in memory. DecodeDds checks the 128-byte
 * header, records the size, pixel layout and level count in the DdsImage, then calls DecodeLevel
 * for each wanted level, largest first. The levels lie one after another, so a single offset runs
 * through them and each call leaves it at the start of the next. Block-compressed levels go
 * through ColourBlock, the others through the channel masks. After a false result the image may be
 * partly filled and should not be used.
 */
#include "Platform/Direct3D/DdsImage.h"

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

// Little-endian whatever the host's byte order. There is no bounds check: the caller must know
// that at + 4 bytes exist.
uint32_t Read32(const BYTE* d, size_t at)
{
    return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) | (uint32_t(d[at + 3]) << 24);
}

// A channel through its mask, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask)
{
    // Must come before the shift, since __builtin_ctz is undefined for 0. A channel without a mask
    // reads as 0.
    if (!mask)
        return 0;
    int shift = __builtin_ctz(mask);
    uint32_t max = mask >> shift;
    // With mask 0xF800 the shift is 11 and the maximum 31, so a field of 16 gives 16 * 255 / 31 =
    // 131, and a full field gives 255.
    return ((pixel & mask) >> shift) * 255u / max;
}

// Each field is scaled with the division rounding down, so 0xF800 becomes 0xFF0000. The top byte
// is left 0 for the caller to fill.
uint32_t Expand565(uint16_t c)
{
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

// Weighted mean of the three low bytes, rounded down: 255 and 0 with weights 2 and 1 of 3 give
// 170. Alpha is dropped, which is why callers set it again.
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
    // The order of the two stored 565 values selects the mode: c0 > c1 gives four opaque colours,
    // otherwise three plus transparent black. DXT3 and DXT5 carry their own alpha, so they are
    // decoded with `allowTransparent` false and use four colours in either order.
    if (c0 > c1 || !allowTransparent) {
        colours[2] = Mix(colours[0], colours[1], 2, 1, 3) | 0xFF000000u;
        colours[3] = Mix(colours[0], colours[1], 1, 2, 3) | 0xFF000000u;
    } else {
        colours[2] = Mix(colours[0], colours[1], 1, 1, 2) | 0xFF000000u;
        colours[3] = 0;
    }
    uint32_t bits = uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) |
                    (uint32_t(block[7]) << 24);
    // Two bits per texel, lowest first, row by row: texel 5 (second row, second column) takes bits
    // 10 and 11.
    for (int i = 0; i < 16; ++i)
        out[i] = colours[(bits >> (2 * i)) & 3];
}

// Decodes one level of `width` x `height` texels from `d` at `at` (advanced
// past it); false when the file ends first. The file must hold the level
// before room is made for its texels.
bool DecodeLevel(const BYTE* d, size_t size, size_t& at, const DdsImage& image, UINT width, UINT height,
                 std::vector<uint32_t>& pixels)
{
    if (image.blockKind) {
        int kind = image.blockKind;
        size_t blockBytes = kind == 1 ? 8 : 16;
        // Rounded up because a partly covered block is stored whole: a width of 5 takes 2 blocks,
        // a width of 1 takes 1.
        UINT bw = (width + 3) / 4, bh = (height + 3) / 4;
        size_t bytes = size_t(bw) * bh * blockBytes;
        // The first test guards the second: with at past size the unsigned subtraction would wrap
        // to a huge number.
        if (at > size || size - at < bytes)
            return false;
        pixels.assign(size_t(width) * height, 0);
        for (UINT by = 0; by < bh; ++by) {
            for (UINT bx = 0; bx < bw; ++bx) {
                const BYTE* block = &d[at + (size_t(by) * bw + bx) * blockBytes];
                uint32_t texels[16];
                // The 16-byte kinds hold 8 bytes of alpha first, then the colour block.
                ColourBlock(kind == 1 ? block : block + 8, kind == 1, texels);
                if (kind == 3) {
                    for (int i = 0; i < 16; ++i) {
                        // Two texels share a byte, low half first. Multiplying by 17 spreads 0..15
                        // over 0..255 exactly.
                        uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
                        texels[i] = (texels[i] & 0xFFFFFFu) | ((a * 17) << 24);
                    }
                } else if (kind == 5) {
                    uint32_t a[8];
                    a[0] = block[0];
                    a[1] = block[1];
                    // With a[0] > a[1] the other six values are steps between them; otherwise
                    // there are four steps, then fixed 0 and 255. For 255 and 3, a[2] = (6 * 255 +
                    // 3) / 7 = 219; for 0 and 250, a[2] = 250 / 5 = 50.
                    for (int i = 2; i < 8; ++i)
                        a[i] = a[0] > a[1] ? ((8 - i) * a[0] + (i - 1) * a[1]) / 7
                               : i < 6     ? ((6 - i) * a[0] + (i - 1) * a[1]) / 5
                               : i == 6    ? 0
                                           : 255;
                    // Sixteen 3-bit indices make 48 bits, too many for a 32-bit word.
                    uint64_t indices = 0;
                    for (int i = 0; i < 6; ++i)
                        indices |= uint64_t(block[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i)
                        texels[i] = (texels[i] & 0xFFFFFFu) | (a[(indices >> (3 * i)) & 7] << 24);
                }
                for (int i = 0; i < 16; ++i) {
                    UINT x = bx * 4 + UINT(i % 4), y = by * 4 + UINT(i / 4);
                    // Blocks at the right and bottom edges may reach past the level; without this
                    // test they would spill into the next row or past the vector.
                    if (x < width && y < height)
                        pixels[size_t(y) * width + x] = texels[i];
                }
            }
        }
        at += bytes;
        return true;
    }
    size_t bytes = image.bits / 8;
    size_t total = size_t(width) * height * bytes;
    if (at > size || size - at < total)
        return false;
    pixels.assign(size_t(width) * height, 0);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint32_t p = 0;
        for (size_t b = 0; b < bytes; ++b)
            p |= uint32_t(d[at + i * bytes + b]) << (8 * b);
        // An image without alpha decodes as opaque, not as the 0 an empty mask would give.
        uint32_t a = image.hasAlpha ? Channel(p, image.masks[3]) : 255;
        pixels[i] = (a << 24) | (Channel(p, image.masks[0]) << 16) | (Channel(p, image.masks[1]) << 8) |
                    Channel(p, image.masks[2]);
    }
    at += total;
    return true;
}

} // namespace

bool DecodeDds(const BYTE* d, size_t size, UINT maxLevels, DdsImage& image)
{
    image = DdsImage{};
    // 4 bytes of magic and a 124-byte header whose first field is its own size. The fixed-offset
    // reads below all fall within these 128 bytes.
    if (!d || size < 128 || std::memcmp(d, "DDS ", 4) != 0 || Read32(d, 4) != 124)
        return false;
    uint32_t flags = Read32(d, 8);
    image.height = Read32(d, 12);
    image.width = Read32(d, 16);
    uint32_t pfFlags = Read32(d, 80), fourCC = Read32(d, 84), bits = Read32(d, 88);
    for (int i = 0; i < 4; ++i)
        image.masks[i] = Read32(d, 92 + size_t(i) * 4);
    // The upper bound also keeps the size arithmetic small: 16384 * 16384 * 4 is 2^30 bytes.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384)
        return false;
    if (pfFlags & 0x4) {
        const char kinds[] = "12345";
        for (int k = 0; k < 5; ++k)
            if (fourCC == MAKEFOURCC('D', 'X', 'T', kinds[k]))
                image.blockKind = k + 1;
        // Premultiplied DXT2 and DXT4 decode as DXT3 and DXT5.
        if (image.blockKind == 2 || image.blockKind == 4)
            ++image.blockKind;
        if (!image.blockKind)
            return false;
        image.format = D3DFORMAT(fourCC);
    } else {
        if (!(pfFlags & 0x40) || (bits != 32 && bits != 24 && bits != 16))
            return false;
        image.bits = bits;
        // Both the flag and a non-zero mask are needed; a flag alone would make the whole image
        // transparent.
        image.hasAlpha = (pfFlags & 0x1) && image.masks[3];
        image.format = bits == 32 ? (image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8)
                       : bits == 24 ? D3DFMT_R8G8B8
                                    : (image.hasAlpha ? D3DFMT_A4R4G4B4 : D3DFMT_R5G6B5);
    }
    // Length of a full chain, down to a longest side of 1: 256 x 64 gives 9.
    UINT chain = 1;
    for (UINT s = std::max(image.width, image.height); s > 1; s /= 2)
        ++chain;
    // The stored count is held between 1 and the full chain, so a wild value cannot size the
    // vector. Without the flag the field is ignored and one level is assumed.
    image.fileLevels = (flags & 0x20000) ? std::clamp<UINT>(Read32(d, 28), 1, chain) : 1;
    size_t at = 128;
    UINT wanted = std::min(std::max(maxLevels, 1u), image.fileLevels);
    image.levels.resize(wanted);
    // Each side halves on its own and stops at 1: level 7 of 256 x 64 is 2 x 1. If one level is
    // cut short, the whole decode fails.
    for (UINT i = 0; i < wanted; ++i) {
        if (!DecodeLevel(d, size, at, image, std::max(image.width >> i, 1u), std::max(image.height >> i, 1u),
                         image.levels[i]))
            return false;
    }
    return true;
}

} // namespace Platform

namespace Platform {

// Gives other code access to the file-local block decoder, with the three-colour transparent mode
// allowed. The block must have 8 readable bytes.
void DecodeDxt1Block(const BYTE* block, uint32_t texels[16])
{
    ColourBlock(block, true, texels);
}

} // namespace Platform
