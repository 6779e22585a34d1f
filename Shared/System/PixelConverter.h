#pragma once
// The software converter between every format of the texture format table:
// paletted (4- and 8-bit indices, optionally in swizzled order), packed RGB,
// luminance and the five block-compressed formats, all read through a 32-bit
// working pixel (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31).
// Reads and writes outside an image's data read 0 and write nothing.
#include <cstdint>

#include "Shared/System/TextureFormat.h"

class TextureImage;

class PixelConverter {
public:
    // Chooses the reader of the source and the writer of the destination
    // (either may be null) for one level; the palettes default to the
    // images' own. False (nothing is read or written) when a format is
    // outside the table or a side is below 1.
    bool SetupConversion(TextureImage* destination, const TextureImage* source, uint8_t* destinationPalette,
                         const uint8_t* sourcePalette, int32_t level);
    // The pixel at a position of the set-up level (x + y x its width).
    uint32_t GetPixel(int32_t index) const;
    uint32_t GetPixelAt(int32_t x, int32_t y, int32_t level) const;
    // A paletted destination takes the low bits of the pixel as the index;
    // block-compressed destinations are not written (there is no encoder).
    void PutPixel(int32_t x, int32_t y, uint32_t pixel, int32_t level);

    // A raw word unpacked by a format's masks and shifts, and packed back.
    static uint32_t Unpack(const TextureFormat& format, uint32_t raw);
    static uint32_t Pack(const TextureFormat& format, uint32_t pixel);
    // Decodes pixel (x, y) of one 4 x 4 block as an A8R8G8B8 word.
    static uint32_t DecodeBlock(int32_t format, const uint8_t* block, int32_t x, int32_t y);
    static int32_t BlockBytes(int32_t format) { return format == TextureFormats::kDXT1 ? 8 : 16; }

private:
    uint32_t ReadRaw(int32_t x, int32_t y, int32_t level) const;

    TextureImage* m_destination = nullptr;
    const TextureImage* m_source = nullptr;
    const TextureFormat* m_destinationFormat = nullptr;
    const TextureFormat* m_sourceFormat = nullptr;
    uint8_t* m_destinationPalette = nullptr;
    const uint8_t* m_sourcePalette = nullptr;
    int32_t m_level = 0;
};
