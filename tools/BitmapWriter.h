#pragma once
// Writes the uncompressed pictures the game's screens name: Windows bitmaps
// ("BM", 24- or 32-bit rows bottom up, or an 8-bit palette) and Targa images
// (true colour of 24 or 32 bits, bottom-up or top-down rows). Texels come in
// as ARGB words, row by row from the top. For tests and fuzz seeds the
// header can claim more rows than the bytes hold.
#include <cstdint>
#include <vector>

namespace Tools {

struct BitmapOptions {
    int bits = 32;            // BMP: 8, 24, 32; TGA: 24, 32
    bool topDown = false;     // rows from the top (BMP: a negative height; TGA: descriptor bit 5)
    int extraRows = 0;        // rows the header claims beyond the texels given
};

// An 8-bit BMP takes its palette from the first 256 different texels.
std::vector<uint8_t> MakeBmp(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                             const BitmapOptions& options = {});
std::vector<uint8_t> MakeTga(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                             const BitmapOptions& options = {});

} // namespace Tools
