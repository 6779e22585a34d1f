/*
 * Builds BMP and TGA pictures in memory, appending header and then rows to one byte vector that is
 * returned. Both makers map each stored row to a source row and fetch its texels through one
 * bounds-checked lookup, so a short texel list still gives every row of the real height. The extra
 * rows change only the height field, never the bytes that follow.
 */
#include "tools/BitmapWriter.h"

#include <algorithm>

namespace Tools {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Texels past the end of the list read as opaque black.
uint32_t Texel(const std::vector<uint32_t>& argb, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t at = size_t(y) * width + x;
    return at < argb.size() ? argb[at] : 0xFF000000u;
}

} // namespace

std::vector<uint8_t> MakeBmp(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                             const BitmapOptions& options)
{
    const uint32_t bits = uint32_t(options.bits);
    std::vector<uint32_t> palette;
    if (bits == 8) {
        // Whole ARGB words are compared, so two texels that differ only in alpha take two palette
        // entries.
        for (uint32_t texel : argb)
            if (palette.size() < 256 && std::find(palette.begin(), palette.end(), texel) == palette.end())
                palette.push_back(texel);
        palette.resize(256, 0);
    }
    // BMP rows fill whole four-byte units: 3 texels at 24 bits are 9 bytes, stored as 12.
    const uint32_t stride = (width * bits / 8 + 3) / 4 * 4;
    const uint32_t claimed = height + uint32_t(options.extraRows);
    // 54 without a palette; with the 256 padded entries, 54 + 1024 = 1078.
    const uint32_t dataOffset = 14 + 40 + uint32_t(palette.size()) * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, dataOffset + stride * height);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, options.topDown ? uint32_t(-int32_t(claimed)) : claimed);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);  // no compression
    Put32(out, stride * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    for (uint32_t entry : palette)
        Put32(out, entry & 0x00FFFFFFu);
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = options.topDown ? row : height - 1 - row;
        const size_t start = out.size();
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t t = Texel(argb, width, x, y);
            if (bits == 8) {
                // A colour missing from the full palette is found at position 256, which narrows
                // to 0, so it takes the first entry.
                out.push_back(uint8_t(std::find(palette.begin(), palette.end(), t) - palette.begin()));
            } else {
                out.push_back(uint8_t(t));
                out.push_back(uint8_t(t >> 8));
                out.push_back(uint8_t(t >> 16));
                if (bits == 32)
                    out.push_back(0);
            }
        }
        out.resize(start + stride, 0);
    }
    return out;
}

std::vector<uint8_t> MakeTga(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                             const BitmapOptions& options)
{
    // Any depth other than 24 gives 32 bits, 8 included.
    const uint32_t bits = options.bits == 24 ? 24 : 32;
    std::vector<uint8_t> out;
    out.push_back(0);  // no id
    out.push_back(0);  // no colour map
    out.push_back(2);  // true colour
    out.insert(out.end(), 5, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height + uint32_t(options.extraRows));
    out.push_back(uint8_t(bits));
    // The low bits state how many alpha bits each texel has.
    out.push_back(uint8_t((bits == 32 ? 8 : 0) | (options.topDown ? 0x20 : 0)));
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = options.topDown ? row : height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t t = Texel(argb, width, x, y);
            out.push_back(uint8_t(t));
            out.push_back(uint8_t(t >> 8));
            out.push_back(uint8_t(t >> 16));
            if (bits == 32)
                out.push_back(uint8_t(t >> 24));
        }
    }
    return out;
}

} // namespace Tools
