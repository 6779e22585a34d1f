#pragma once
// The renderer's fixed table of pixel formats: a texture image names its
// format by row number. Each row says whether the pixels are palette indices,
// how many bits a stored pixel and a read word (or palette entry) take, and
// the masks and shifts that unpack a word into the 8-bit channels: a positive
// shift moves the masked value right, a negative one left; a zero alpha mask
// means opaque.
#include <cstdint>

struct TextureFormat {
    int32_t number;
    int32_t paletted;
    int32_t bitsPerPixel; // stored pixel, or palette index of a paletted format
    int32_t wordBits;     // the palette entry or the pixel word read
    int32_t significantBits;
    uint32_t mask[4];     // red, green, blue, alpha
    int32_t shift[4];
};

namespace TextureFormats {

constexpr int32_t kCount = 55;
constexpr int32_t kNone = 0;
constexpr int32_t kR5G6B5 = 29;
constexpr int32_t kR8G8B8 = 38;
constexpr int32_t kA8R8G8B8 = 42;
constexpr int32_t kLuminance4 = 46;
constexpr int32_t kLuminance8 = 47;
constexpr int32_t kDXT1 = 48;
constexpr int32_t kDXT2 = 49;
constexpr int32_t kDXT3 = 50;
constexpr int32_t kDXT4 = 51;
constexpr int32_t kDXT5 = 52;

// The row of a format number, or null outside the table.
const TextureFormat* Find(int32_t format);
inline bool IsBlockCompressed(int32_t format)
{
    return format >= kDXT1 && format <= kDXT5;
}

} // namespace TextureFormats
