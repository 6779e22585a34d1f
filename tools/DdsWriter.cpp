/*
 * Builds DDS files as byte vectors: a shared 128-byte header whose fields are patched by offset,
 * then pixel or block data appended behind it. For compressed pictures each 4 x 4 group of texels
 * goes through the colour encoder, preceded by the alpha encoder for DXT5. The first level goes
 * straight behind the header, while the smaller ones are gathered apart and added together with
 * the header's level count. A mip chain built here has the level sizes that the compressor
 * expects.
 */
#include "tools/DdsWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Tools {

namespace {

// Overwrites four bytes in place, low byte first; the vector must already reach at + 4.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The 4-byte magic and the 124-byte header. The pixel format starts at offset 76 and is only given
// its size here; each maker fills in the flags, code or masks from offset 80 on.
std::vector<uint8_t> Header(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 'D';
    out[1] = 'D';
    out[2] = 'S';
    out[3] = ' ';
    Put32(out, 4, 124);
    Put32(out, 8, 0x1007); // caps, height, width, pixel format
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 76, 32);
    return out;
}

// Scales with rounding to the nearest step: a red of 128 gives (128 * 31 + 127) / 255 = 16, which
// From565 expands to 132.
uint16_t To565(uint32_t argb)
{
    const uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    return uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

// As the decoders expand it: the top bits repeated into the low ones.
void From565(uint16_t c, int out[3])
{
    const int r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
    out[0] = r << 3 | r >> 2;
    out[1] = g << 2 | g >> 4;
    out[2] = b << 3 | b >> 2;
}

// Squared distance over red, green and blue; alpha plays no part.
int Distance(const int a[3], uint32_t argb)
{
    const int d[3] = {a[0] - int(argb >> 16 & 0xFF), a[1] - int(argb >> 8 & 0xFF), a[2] - int(argb & 0xFF)};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// A four-colour block (colour 0 above colour 1): the two texels farthest
// apart are the ends, each texel takes the nearest of the four colours.
void ColourBlock(const uint32_t texels[16], std::vector<uint8_t>& out)
{
    // Starting at -1 lets the first pair win even at distance 0, so a block of one colour still
    // gets its ends set.
    int bestDistance = -1;
    uint32_t ends[2] = {texels[0], texels[0]};
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j) {
            int e[3] = {int(texels[i] >> 16 & 0xFF), int(texels[i] >> 8 & 0xFF), int(texels[i] & 0xFF)};
            const int d = Distance(e, texels[j]);
            if (d > bestDistance) {
                bestDistance = d;
                ends[0] = texels[i];
                ends[1] = texels[j];
            }
        }
    uint16_t c0 = To565(ends[0]), c1 = To565(ends[1]);
    // DXT1 reads a block as four colours only when colour 0 is the larger number, so the ends are
    // put in that order before any index is chosen.
    if (c0 < c1)
        std::swap(c0, c1);
    uint32_t bits = 0;
    // Equal ends leave all indices at 0. In DXT1 that order means three colours plus a transparent
    // index 3, so index 0 keeps the block opaque.
    if (c0 != c1) {
        int palette[4][3];
        From565(c0, palette[0]);
        From565(c1, palette[1]);
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = (2 * palette[0][k] + palette[1][k]) / 3;
            palette[3][k] = (palette[0][k] + 2 * palette[1][k]) / 3;
        }
        for (int i = 0; i < 16; ++i) {
            int best = 0;
            for (int p = 1; p < 4; ++p)
                if (Distance(palette[p], texels[i]) < Distance(palette[best], texels[i]))
                    best = p;
            // Two bits for each texel, the first texel in the lowest bits. On a tie the lower
            // index stays.
            bits |= uint32_t(best) << (2 * i);
        }
    }
    out.push_back(uint8_t(c0));
    out.push_back(uint8_t(c0 >> 8));
    out.push_back(uint8_t(c1));
    out.push_back(uint8_t(c1 >> 8));
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

// The eight-value alpha block: the largest and smallest alpha as the ends.
void AlphaBlock(const uint32_t texels[16], std::vector<uint8_t>& out)
{
    int high = 0, low = 255;
    for (int i = 0; i < 16; ++i) {
        high = std::max(high, int(texels[i] >> 24));
        low = std::min(low, int(texels[i] >> 24));
    }
    uint64_t bits = 0;
    // The eight-value form needs the first end above the second. When both are equal, index 0
    // already gives the exact alpha.
    if (high != low) {
        int palette[8] = {high, low};
        // Entries 2 to 7 step from high towards low: for 255 and 0, entry 2 is 6 * 255 / 7 = 218
        // and entry 7 is 36.
        for (int i = 2; i < 8; ++i)
            palette[i] = ((8 - i) * high + (i - 1) * low) / 7;
        for (int i = 0; i < 16; ++i) {
            const int a = int(texels[i] >> 24);
            int best = 0;
            for (int p = 1; p < 8; ++p)
                if (std::abs(palette[p] - a) < std::abs(palette[best] - a))
                    best = p;
            // Sixteen indices of three bits make 48 bits, hence the six bytes written below.
            bits |= uint64_t(best) << (3 * i);
        }
    }
    out.push_back(uint8_t(high));
    out.push_back(uint8_t(low));
    for (int i = 0; i < 6; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

} // namespace

// Any kind other than 5 is written as DXT1. Each level must hold all its texels, since they are
// read without a bounds check.
std::vector<uint8_t> MakeDdsCompressed(int kind, uint32_t width, uint32_t height,
                                       const std::vector<std::vector<uint32_t>>& levels)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x4);
    Put32(out, 84, uint32_t('D') | (uint32_t('X') << 8) | (uint32_t('T') << 16) |
                       (uint32_t(kind == 5 ? '5' : '1') << 24));
    std::vector<uint8_t> rest;
    for (size_t level = 0; level < levels.size(); ++level) {
        const uint32_t w = std::max(width >> level, 1u), h = std::max(height >> level, 1u);
        // Later levels wait in their own buffer because AppendDdsMipLevels adds them in one go and
        // sets the count in the header.
        std::vector<uint8_t>& into = level == 0 ? out : rest;
        for (uint32_t by = 0; by < (h + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (w + 3) / 4; ++bx) {
                // Texels past the edge of a small level repeat its last row and column.
                uint32_t texels[16];
                for (uint32_t i = 0; i < 16; ++i) {
                    // With w = 2, columns 0 to 3 of the block read x = 0, 1, 1, 1.
                    const uint32_t x = std::min(bx * 4 + i % 4, w - 1), y = std::min(by * 4 + i / 4, h - 1);
                    texels[i] = levels[level][size_t(y) * w + x];
                }
                // A DXT5 block is 16 bytes with the alpha half first, so this call must come
                // before ColourBlock.
                if (kind == 5)
                    AlphaBlock(texels, into);
                ColourBlock(texels, into);
            }
    }
    if (levels.size() > 1)
        AppendDdsMipLevels(out, uint32_t(levels.size()), rest);
    return out;
}

std::vector<std::vector<uint32_t>> MipChain(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::vector<std::vector<uint32_t>> levels{argb};
    uint32_t w = width, h = height;
    while (w > 1 || h > 1) {
        const uint32_t nw = std::max(w / 2, 1u), nh = std::max(h / 2, 1u);
        // This reference points into levels, so it must not be used after the push_back below,
        // which may move the vectors.
        const std::vector<uint32_t>& above = levels.back();
        std::vector<uint32_t> level(size_t(nw) * nh);
        for (uint32_t y = 0; y < nh; ++y)
            for (uint32_t x = 0; x < nw; ++x) {
                uint32_t sums[4] = {};
                for (uint32_t k = 0; k < 4; ++k) {
                    // The clamp makes a side of 1 count its texel twice. An odd side above 1 loses
                    // its last texel: 5 columns become 2, made from columns 0 to 3.
                    const uint32_t sx = std::min(2 * x + k % 2, w - 1), sy = std::min(2 * y + k / 2, h - 1);
                    const uint32_t p = above[size_t(sy) * w + sx];
                    for (int c = 0; c < 4; ++c)
                        sums[c] += p >> (8 * c) & 0xFF;
                }
                uint32_t p = 0;
                // Each channel is averaged on its own, rounded to nearest: a sum of 7 gives (7 +
                // 2) / 4 = 2.
                for (int c = 0; c < 4; ++c)
                    p |= ((sums[c] + 2) / 4) << (8 * c);
                level[size_t(y) * nw + x] = p;
            }
        levels.push_back(std::move(level));
        w = nw;
        h = nh;
    }
    return levels;
}

std::vector<uint8_t> MakeDdsArgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x41); // RGB with alpha
    Put32(out, 88, 32);
    // Masks for red, green, blue and alpha; with the low byte written first, a texel is stored as
    // blue, green, red, alpha.
    Put32(out, 92, 0x00FF0000);
    Put32(out, 96, 0x0000FF00);
    Put32(out, 100, 0x000000FF);
    Put32(out, 104, 0xFF000000);
    for (uint32_t p : argb)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(p >> (8 * i)));
    return out;
}

std::vector<uint8_t> MakeDdsDxt1(uint32_t width, uint32_t height, uint16_t colour0, uint16_t colour1, uint8_t index)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x4);
    Put32(out, 84, uint32_t('D') | (uint32_t('X') << 8) | (uint32_t('T') << 16) | (uint32_t('1') << 24));
    // Repeats a two-bit index four times in a byte: 2 * 0x55 = 0xAA. The index must be 0 to 3, as
    // larger ones spill into their neighbours.
    uint8_t bits = uint8_t(index * 0x55);
    for (uint32_t b = 0; b < ((width + 3) / 4) * ((height + 3) / 4); ++b) {
        // The colours keep the caller's order, so the caller decides between the four-colour and
        // three-colour forms.
        out.push_back(uint8_t(colour0));
        out.push_back(uint8_t(colour0 >> 8));
        out.push_back(uint8_t(colour1));
        out.push_back(uint8_t(colour1 >> 8));
        for (int i = 0; i < 4; ++i)
            out.push_back(bits);
    }
    return out;
}

std::vector<uint8_t> MakeDdsDxt5(uint32_t width, uint32_t height, uint16_t colour0, uint16_t colour1, uint8_t index,
                                 uint8_t alpha)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x4);
    Put32(out, 84, uint32_t('D') | (uint32_t('X') << 8) | (uint32_t('T') << 16) | (uint32_t('5') << 24));
    uint8_t bits = uint8_t(index * 0x55);
    for (uint32_t b = 0; b < ((width + 3) / 4) * ((height + 3) / 4); ++b) {
        out.push_back(alpha);
        out.push_back(alpha);
        // Zero indices make every texel take the first alpha end.
        for (int i = 0; i < 6; ++i)
            out.push_back(0);
        out.push_back(uint8_t(colour0));
        out.push_back(uint8_t(colour0 >> 8));
        out.push_back(uint8_t(colour1));
        out.push_back(uint8_t(colour1 >> 8));
        for (int i = 0; i < 4; ++i)
            out.push_back(bits);
    }
    return out;
}

void AppendDdsMipLevels(std::vector<uint8_t>& dds, uint32_t levels, const std::vector<uint8_t>& bytes)
{
    // The flags are read back and extended, so those set by Header stay: 0x1007 becomes 0x21007.
    // The vector must already hold a header.
    uint32_t flags = uint32_t(dds[8]) | (uint32_t(dds[9]) << 8) | (uint32_t(dds[10]) << 16) | (uint32_t(dds[11]) << 24);
    Put32(dds, 8, flags | 0x20000); // mip map count
    Put32(dds, 28, levels);
    dds.insert(dds.end(), bytes.begin(), bytes.end());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // failures in flushing buffered bytes.
    return std::fclose(f) == 0 && ok;
}

} // namespace Tools
