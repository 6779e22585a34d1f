/*
 * Checks texture images and the pixel conversion over them, from the format table and block
 * decoders to mip chains and embedded headers. Most tests wrap a byte vector with Over, which
 * gives the image a pointer but not ownership, and fetch single pixels with Read, which sets up a
 * new converter on each call. Expected colours are built by Rgba, so one notation serves the
 * differently stored formats. Tests that build mip levels allocate from the engine allocator
 * instead, because the image then owns the buffer and must be ended with Free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/System/PixelConverter.h"
#include "Shared/System/TextureFormat.h"
#include "Shared/System/TextureImage.h"

namespace {

// Red goes into the low byte and alpha into the top one, so Rgba(0xF8, 0, 0, 0xFF) is 0xFF0000F8.
// The arguments are not masked: a value above 255 would spill into the next channel.
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

// An image over caller-owned bytes.
TextureImage Over(int32_t format, int32_t width, int32_t height, std::vector<uint8_t>& bytes,
                  std::vector<uint8_t>* palette = nullptr, int32_t entries = 0)
{
    TextureImage image;
    // Stored size equals visible size and the last argument asks for no mip levels. The image
    // keeps the vectors' own pointers, so both must outlive it and must not be resized while it is
    // read.
    image.Init(format, width, height, width, height, false, int32_t(bytes.size()), bytes.data(), false,
               palette ? int32_t(palette->size()) : 0, palette ? palette->data() : nullptr, entries, 0);
    return image;
}

uint32_t Read(const TextureImage& image, int32_t x, int32_t y, int32_t level = 0)
{
    PixelConverter converter;
    // Only a source is given, since nothing is written. A failed setup is reported but does not
    // stop the test; GetPixelAt then returns 0.
    EXPECT_TRUE(converter.SetupConversion(nullptr, &image, nullptr, nullptr, level));
    return converter.GetPixelAt(x, y, level);
}

} // namespace

TEST(TextureImage, ConstructionAndRenderTargetDescription)
{
    TextureImage image;
    EXPECT_EQ(image.videoHandle, -1);
    EXPECT_EQ(image.format, 255);
    // Describing a render target fills in sizes and the flag only; the video handle is still the
    // -1 of a new image.
    image.InitRenderTarget(42, 512, 256);
    EXPECT_EQ(image.width, 512);
    EXPECT_EQ(image.height, 256);
    EXPECT_EQ(image.storedWidth, 512);
    EXPECT_EQ(image.storedHeight, 256);
    EXPECT_EQ(image.flags, 0x10);
    EXPECT_EQ(image.videoHandle, -1);
    EXPECT_EQ(image.levelCount, 0);
}

TEST(TextureImage, TellingRowsOfTheFormatTable)
{
    const TextureFormat* r565 = TextureFormats::Find(29);
    ASSERT_NE(r565, nullptr);
    EXPECT_EQ(r565->mask[1], 0x07E0u);
    // A negative shift moves a channel up: five-bit blue sits at bits 0 to 4 and needs three
    // places to fill the top of a byte, so 0x1F becomes 0xF8.
    EXPECT_EQ(r565->shift[2], -3);
    const TextureFormat* x888 = TextureFormats::Find(17);
    EXPECT_EQ(x888->paletted, 1);
    // In a paletted row bitsPerPixel is the size of an index, while wordBits and significantBits
    // describe a palette entry: 8-bit indices into 32-bit entries with 24 bits of colour.
    EXPECT_EQ(x888->bitsPerPixel, 8);
    EXPECT_EQ(x888->wordBits, 32);
    EXPECT_EQ(x888->significantBits, 24);
    EXPECT_EQ(TextureFormats::Find(50)->mask[3], 0xFF000000u);
    EXPECT_EQ(TextureFormats::Find(55), nullptr);
    EXPECT_EQ(TextureFormats::Find(-1), nullptr);
    // Format numbers run from 0 to kCount - 1 without gaps, and a lookup must return the row that
    // carries the number asked for.
    for (int i = 0; i < TextureFormats::kCount; ++i)
        EXPECT_EQ(TextureFormats::Find(i)->number, i);
}

TEST(TextureImage, PackedFormatsUnpackAndPackBack)
{
    // Channels are widened by shifting alone, without repeating their top bits, so full five-bit
    // red is 0xF8 and full six-bit green 0xFC. One-bit alpha becomes 0x80 for the same reason, and
    // a format without alpha reads as 0xFF.
    struct Case {
        int32_t format;
        uint32_t raw;
        uint32_t pixel;
    } cases[] = {
        {29, 0xFFFF, Rgba(0xF8, 0xFC, 0xF8, 0xFF)},
        {29, 0xF800, Rgba(0xF8, 0, 0, 0xFF)},
        {42, 0x80FF4020, Rgba(0xFF, 0x40, 0x20, 0x80)},
        {43, 0xFF402080, Rgba(0xFF, 0x40, 0x20, 0x80)},
        {44, 0x802040FF, Rgba(0xFF, 0x40, 0x20, 0x80)},
        {45, 0x2040FF80, Rgba(0xFF, 0x40, 0x20, 0x80)},
        {32, 0x8000 | 0x7C00, Rgba(0xF8, 0, 0, 0x80)},
        {30, 0xF0F0, Rgba(0, 0xF0, 0, 0xF0)},
        {41, 0x12345678, Rgba(0x34, 0x56, 0x78, 0xFF)},
        // R5G5B5A1: each channel alone, so that no two shifts can trade places.
        {33, 0xF800 | 0x0001, Rgba(0xF8, 0, 0, 0x80)},
        {33, 0x07C0, Rgba(0, 0xF8, 0, 0)},
        {33, 0x003E, Rgba(0, 0, 0xF8, 0)},
    };
    for (const Case& c : cases) {
        const TextureFormat& f = *TextureFormats::Find(c.format);
        EXPECT_EQ(PixelConverter::Unpack(f, c.raw), c.pixel) << c.format;
        // Formats without an alpha mask are not packed back, because unpacking can lose bits: the
        // top byte 0x12 of 0x12345678 in format 41 never reaches the pixel.
        if (f.mask[3] != 0) {
            EXPECT_EQ(PixelConverter::Pack(f, c.pixel), c.raw) << c.format;
        }
    }
}

TEST(TextureImage, ReadsEveryKindOfStoredPixel)
{
    std::vector<uint8_t> r888{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}; // most significant byte first
    // Three bytes make a pixel, so pixel 1 starts at byte 3.
    EXPECT_EQ(Read(Over(38, 2, 1, r888), 1, 0), Rgba(0x44, 0x55, 0x66, 0xFF));
    std::vector<uint8_t> lum4{0xF3};
    // Both pixels share the byte 0xF3. A nibble lands in the top half of each colour channel and
    // the low half stays 0, giving 0xF0 and 0x30.
    TextureImage l4 = Over(46, 2, 1, lum4);
    EXPECT_EQ(Read(l4, 0, 0), Rgba(0xF0, 0xF0, 0xF0, 0xFF)) << "even pixels take the high nibble";
    EXPECT_EQ(Read(l4, 1, 0), Rgba(0x30, 0x30, 0x30, 0xFF));
    std::vector<uint8_t> lum8{0xFF, 0x10};
    EXPECT_EQ(Read(Over(47, 2, 1, lum8), 1, 0), Rgba(0x10, 0x10, 0x10, 0xFF));
}

TEST(TextureImage, PalettedImagesReadTheirEntries)
{
    // 4-bit indices, R5G6B5 entries: pixel 0 = index 1 (high nibble), pixel 1 = index 0.
    std::vector<uint8_t> indices4{0x10};
    // Entries are little-endian 16-bit words: entry 0 is 0x0000 and entry 1 is 0xF800, pure red.
    std::vector<uint8_t> palette565{0x00, 0x00, 0x00, 0xF8};
    TextureImage p4 = Over(1, 2, 1, indices4, &palette565, 2);
    EXPECT_EQ(p4.paletteLastIndex, 1);
    EXPECT_EQ(Read(p4, 0, 0), Rgba(0xF8, 0, 0, 0xFF));
    EXPECT_EQ(Read(p4, 1, 0), Rgba(0, 0, 0, 0xFF));

    // 8-bit indices, A8R8G8B8 entries, swizzled: index 8 reads entry 16.
    std::vector<uint8_t> palette(32 * 4, 0);
    // An A8R8G8B8 entry lies in memory as blue, green, red, alpha, so byte 2 is red and byte 0
    // blue.
    palette[16 * 4 + 2] = 0xFF;  // entry 16: red
    palette[16 * 4 + 3] = 0xFF;
    palette[8 * 4 + 0] = 0xFF;   // entry 8: blue
    palette[8 * 4 + 3] = 0xFF;
    std::vector<uint8_t> indices8{8, 16};
    TextureImage p8 = Over(19, 2, 1, indices8, &palette, 32);
    EXPECT_EQ(Read(p8, 0, 0), Rgba(0, 0, 0xFF, 0xFF));
    // With the flag set the two entries trade places: index 8 reads entry 16 and index 16 reads
    // entry 8. Changing the flag after Init is enough, as Read sets up its converter anew.
    p8.flags |= TextureImage::kSwizzledPalette;
    EXPECT_EQ(Read(p8, 0, 0), Rgba(0xFF, 0, 0, 0xFF));
    EXPECT_EQ(Read(p8, 1, 0), Rgba(0, 0, 0xFF, 0xFF));

    // The palette has 32 entries, so index 200 has none. The result is 0 in alpha too, which tells
    // it apart from opaque black.
    std::vector<uint8_t> beyond{200};
    EXPECT_EQ(Read(Over(19, 1, 1, beyond, &palette, 32), 0, 0), 0u) << "an index past the palette reads 0";
}

TEST(TextureImage, BlockDecoders)
{
    // DXT1, c0 = red 0xF800 < c1 = white 0xFFFF: three-colour mode; indices 0,1,2,3 in the first row.
    std::vector<uint8_t> dxt1{0x00, 0xF8, 0xFF, 0xFF, 0xE4, 0, 0, 0};
    // Indices take two bits each from the low end: 0xE4 is 11 10 01 00 in binary, which gives 0,
    // 1, 2, 3 from left to right.
    TextureImage d1 = Over(48, 4, 4, dxt1);
    EXPECT_EQ(Read(d1, 0, 0), Rgba(0xF8, 0, 0, 0xFF));
    EXPECT_EQ(Read(d1, 1, 0), Rgba(0xF8, 0xFC, 0xF8, 0xFF));
    // The mean is taken on widened channels: green (0 + 0xFC) / 2 = 0x7E and blue (0 + 0xF8) / 2 =
    // 0x7C.
    EXPECT_EQ(Read(d1, 2, 0), Rgba(0xF8, 0x7E, 0x7C, 0xFF)) << "the midpoint";
    EXPECT_EQ(Read(d1, 3, 0), 0u) << "index 3 is transparent black";
    // c0 = c1 is three-colour mode too.
    std::vector<uint8_t> equal{0x00, 0xF8, 0x00, 0xF8, 0xE4, 0, 0, 0};
    TextureImage d1e = Over(48, 4, 4, equal);
    // Four-colour mode needs c0 strictly greater than c1. Here index 2 is the mean of two equal
    // reds, so index 3 is the read that proves the mode.
    EXPECT_EQ(Read(d1e, 2, 0), Rgba(0xF8, 0, 0, 0xFF));
    EXPECT_EQ(Read(d1e, 3, 0), 0u);
    // c0 > c1: four colours, thirds truncated.
    std::vector<uint8_t> dxt1b{0xFF, 0xFF, 0x00, 0x00, 0xE4, 0, 0, 0};
    TextureImage d1b = Over(48, 4, 4, dxt1b);
    // Index 2 is two thirds c0 and one third c1: 2 * 248 / 3 = 165 and 2 * 252 / 3 = 168. Index 3
    // has the weights reversed: 248 / 3 = 82 and 252 / 3 = 84.
    EXPECT_EQ(Read(d1b, 2, 0), Rgba(165, 168, 165, 0xFF));
    EXPECT_EQ(Read(d1b, 3, 0), Rgba(82, 84, 82, 0xFF));

    // DXT3: explicit 4-bit alpha x 16.
    std::vector<uint8_t> dxt3(16, 0);
    dxt3[0] = 0xF7; // pixel 0: 7, pixel 1: 15
    // The low nibble belongs to the first pixel, the reverse of the 4-bit luminance order. Full
    // alpha comes out as 0xF0, not 0xFF.
    TextureImage d3 = Over(50, 4, 4, dxt3);
    EXPECT_EQ(Read(d3, 0, 0) >> 24, 0x70u);
    EXPECT_EQ(Read(d3, 1, 0) >> 24, 0xF0u);

    // DXT5 with a0 > a1 and with a0 <= a1.
    std::vector<uint8_t> dxt5(16, 0);
    dxt5[0] = 200;
    dxt5[1] = 100;
    dxt5[2] = 2 | 7 << 3; // pixel 0 index 2, pixel 1 index 7
    TextureImage d5 = Over(52, 4, 4, dxt5);
    // With a0 greater than a1, indices 2 to 7 are steps of a seventh, and the + 3 rounds to
    // nearest: 1303 / 7 = 186 here and 803 / 7 = 114 for index 7.
    EXPECT_EQ(Read(d5, 0, 0) >> 24, uint32_t((6 * 200 + 100 + 3) / 7));
    EXPECT_EQ(Read(d5, 1, 0) >> 24, uint32_t((200 + 6 * 100 + 3) / 7));
    // The earlier image points at these same bytes, so d5 no longer holds the first case from here
    // on. With a0 not above a1, indices 6 and 7 stand for the fixed values 0 and 255.
    dxt5[0] = 100;
    dxt5[1] = 200;
    dxt5[2] = 6 | 7 << 3;
    dxt5[3] = 0;
    TextureImage d5b = Over(52, 4, 4, dxt5);
    EXPECT_EQ(Read(d5b, 0, 0) >> 24, 0u);
    EXPECT_EQ(Read(d5b, 1, 0) >> 24, 255u);
    // Second block row of an 8 x 8 image.
    std::vector<uint8_t> four(4 * 8, 0);
    // Blocks are stored row by row, eight bytes each. Pixel (5, 6) lies in block column 1 and
    // block row 1, which is block 1 * 2 + 1 = 3; its zero index bits pick c0, red.
    four[3 * 8 + 0] = 0x00;
    four[3 * 8 + 1] = 0xF8;
    four[3 * 8 + 2] = 0x00;
    four[3 * 8 + 3] = 0xF8;
    EXPECT_EQ(Read(Over(48, 8, 8, four), 5, 6), Rgba(0xF8, 0, 0, 0xFF));
    // Pixel (5, 2) is in block 1, which is all zeros: equal colours mean three-colour mode, but
    // index 0 still reads c0 as opaque black.
    EXPECT_EQ(Read(Over(48, 8, 8, four), 5, 2), Rgba(0, 0, 0, 0xFF));
}

TEST(TextureImage, DownsampleAlpha)
{
    struct Case {
        const char* what;
        // A 2 x 2 block in row order. Alphas of just 0 and 255 stay two-valued: the mean picks a
        // side and the colour averages that side's pixels, as (100 + 200) / 2 = 150 in the first
        // case. Other alphas are averaged, 610 / 4 = 152 in the last, with the fully clear pixel
        // left out of the colour.
        uint32_t block[4];
        uint32_t expected;
    } cases[] = {
        {"two clear, two opaque: clear wins (510 / 4 < 128)",
         {Rgba(100, 0, 0, 0), Rgba(200, 0, 0, 0), Rgba(0, 90, 0, 255), Rgba(0, 90, 0, 255)},
         Rgba(150, 0, 0, 0)},
        {"one clear, three opaque",
         {Rgba(250, 0, 0, 0), Rgba(0, 30, 0, 255), Rgba(0, 60, 0, 255), Rgba(0, 90, 0, 255)},
         Rgba(0, 60, 0, 255)},
        {"graded: average alpha, colour of the visible",
         {Rgba(255, 0, 0, 0), Rgba(10, 20, 30, 100), Rgba(30, 40, 50, 255), Rgba(20, 30, 40, 255)},
         Rgba(20, 30, 40, 152)},
    };
    for (const Case& c : cases) {
        // None of the cases expects 1, so an output left unwritten fails.
        uint32_t out = 1;
        TexturePixels::Downsample(c.block, 2, 2, &out, 1, 1);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(TextureImage, NearestPaletteIndex)
{
    // Alpha here is 0 or 255 throughout, which makes the palette ungraded. Entry 1 is a clear
    // bright red, placed to tempt a search that compares colour alone.
    const uint32_t palette[] = {Rgba(0, 0, 0, 255), Rgba(255, 0, 0, 0), Rgba(200, 0, 0, 255), Rgba(100, 0, 0, 255),
                                Rgba(150, 0, 0, 255)};
    EXPECT_EQ(TexturePixels::NearestPaletteIndex(Rgba(9, 9, 9, 0), palette, 5), 1) << "transparent takes the first clear";
    EXPECT_EQ(TexturePixels::NearestPaletteIndex(Rgba(255, 0, 0, 255), palette, 5), 2)
        << "clear entries are skipped without graded alpha";
    // Entries 3 and 4, red 100 and 150, are both 25 away from 125.
    EXPECT_EQ(TexturePixels::NearestPaletteIndex(Rgba(125, 0, 0, 255), palette, 5), 4) << "a tie goes to the later";
    EXPECT_EQ(TexturePixels::NearestPaletteIndex(Rgba(2, 0, 0, 255), palette, 5), 0) << "below 5 at once";
    // An alpha of 128 makes this palette graded, so the clear entry competes: it is 5 off in red
    // and 10 in alpha, against 250 and 118 for entry 0.
    const uint32_t graded[] = {Rgba(0, 0, 0, 128), Rgba(255, 0, 0, 0)};
    EXPECT_EQ(TexturePixels::NearestPaletteIndex(Rgba(250, 0, 0, 10), graded, 2), 1);
}

TEST(TextureImage, MipChainStopsAtASideOf8)
{
    const int w = 64, h = 32;
    // The image is told to own this buffer, so it must come from the engine allocator and not from
    // a vector.
    auto* pixels = static_cast<uint8_t*>(EngineAlloc(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        uint32_t p = (i % w) < w / 2 ? 0xFF0000FFu : 0xFF00FF00u; // left half blue, right half green (ARGB)
        std::memcpy(pixels + 4 * i, &p, 4);
    }
    TextureImage image;
    image.Init(42, w, h, w, h, true, w * h * 4, pixels, false, 0, nullptr, 0, 10);
    // Ten levels are asked for and two are built: 64 x 32 halves to 32 x 16 and 16 x 8, where the
    // height of 8 ends the chain.
    ASSERT_EQ(image.levelCount, 2);
    const TextureImage::Level* table = image.LevelTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].offset, 32) << "a table of (2 x 8 + 16) bytes rounded down to 16";
    EXPECT_EQ(table[2].width, 16);
    EXPECT_EQ(table[2].height, 8);
    EXPECT_EQ(table[1].offset, 32 + w * h * 4);
    // The level table comes first, then the levels from largest to smallest: 32 + 8192 + 2048 +
    // 512 bytes.
    EXPECT_EQ(image.dataSize, 32 + 64 * 32 * 4 + 32 * 16 * 4 + 16 * 8 * 4);
    EXPECT_EQ(Read(image, 0, 0, 0), Rgba(0, 0, 0xFF, 0xFF));
    EXPECT_EQ(Read(image, 7, 7, 2), Rgba(0, 0, 0xFF, 0xFF));
    // The colour edge at column 32 falls on column 8 of level 2. It stays on an even column before
    // each halving, so no block mixes the colours and columns 7 and 8 are pure.
    EXPECT_EQ(Read(image, 8, 0, 2), Rgba(0, 0xFF, 0, 0xFF));
    EXPECT_TRUE(image.OwnsData());
    // Free puts the image back to its newly constructed values, including format 255.
    image.Free();
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.format, 255);

    TextureImage small;
    std::vector<uint8_t> bytes(8 * 64 * 4);
    small.Init(42, 8, 64, 8, 64, false, int32_t(bytes.size()), bytes.data(), false, 0, nullptr, 0, 0);
    EXPECT_EQ(small.BuildMipChain(4), 8) << "a side below 9 builds nothing";
    EXPECT_EQ(small.levelCount, 0);
}

TEST(TextureImage, PalettedMipLevelsUseTheNearestEntry)
{
    const int w = 16, h = 16;
    std::vector<uint8_t> palette{0, 0, 0, 0xFF, /*1*/ 0, 0, 0xFF, 0xFF, /*2*/ 0, 0, 0x80, 0xFF}; // A8R8G8B8 entries
    auto* indices = static_cast<uint8_t*>(EngineAlloc(w * h));
    for (int i = 0; i < w * h; ++i)
        indices[i] = (i % 2) ? 1 : 0; // black and red columns average to dark red
    TextureImage image;
    image.Init(19, w, h, w, h, true, w * h, indices, false, int32_t(palette.size()), palette.data(), 3, 1);
    ASSERT_EQ(image.levelCount, 1);
    // Each 2 x 2 block holds two black and two red pixels, a mean red of about 127. That is one
    // step from the 0x80 of entry 2 and far from entries 0 and 1.
    EXPECT_EQ(Read(image, 3, 3, 1), Rgba(0x80, 0, 0, 0xFF));
    int64_t left = 0;
    EXPECT_EQ(image.LevelData(1, &left)[0], 2);
    image.Free();
}

TEST(TextureImage, FormatsOutsideTheTableAndEmptySidesAreRefused)
{
    struct Case {
        int32_t format, width, height;
    } cases[] = {{55, 32, 32}, {254, 32, 32}, {42, 0, 32}, {42, 32, -4}};
    for (const Case& c : cases) {
        // A non-zero fill makes a stray read visible, since the refused reads must give 0.
        std::vector<uint8_t> bytes(32 * 32 * 4, 0xAB);
        TextureImage image;
        image.Init(c.format, c.width, c.height, c.width, c.height, false, int32_t(bytes.size()), bytes.data(), false,
                   0, nullptr, 0, 4);
        EXPECT_EQ(image.levelCount, 0) << c.format;
        // Init still records the caller's pointer for a refused image; it just builds none of the
        // four levels asked for.
        EXPECT_EQ(image.data, bytes.data());
        PixelConverter converter;
        EXPECT_FALSE(converter.SetupConversion(nullptr, &image, nullptr, nullptr, 0)) << c.format;
        EXPECT_EQ(converter.GetPixelAt(0, 0, 0), 0u) << "nothing is read";
    }
}

TEST(TextureImage, ConversionBetweenFormatsThroughPutPixel)
{
    std::vector<uint8_t> source{0x00, 0xF8, 0xE0, 0x07}; // R5G6B5 red, green
    std::vector<uint8_t> target(2 * 4);
    TextureImage from = Over(29, 2, 1, source);
    TextureImage to = Over(44, 2, 1, target);
    PixelConverter converter;
    // The target comes first and the source second.
    ASSERT_TRUE(converter.SetupConversion(&to, &from, nullptr, nullptr, 0));
    for (int x = 0; x < 2; ++x)
        converter.PutPixel(x, 0, converter.GetPixel(x), 0);
    EXPECT_EQ((std::vector<uint8_t>(target.begin(), target.end())),
              (std::vector<uint8_t>{0xF8, 0, 0, 0xFF, 0, 0xFC, 0, 0xFF}));
    // Both positions lie past the eight bytes of the target: x = 2 is beyond the two columns and y
    // = 1 beyond the single row.
    converter.PutPixel(2, 0, 0xFFFFFFFF, 0); // outside: nothing written
    converter.PutPixel(0, 1, 0xFFFFFFFF, 0);
    EXPECT_EQ(target[0], 0xF8);
}

TEST(TextureImage, HeaderBlocksPointIntoThemselves)
{
    // Room for the header, 2 x 2 pixels of four bytes and two palette entries of four bytes, laid
    // out in that order.
    std::vector<uint8_t> block(sizeof(TextureImage) + 16 + 8);
    TextureImage header;
    header.Init(42, 2, 2, 2, 2, true, 16, nullptr, true, 8, nullptr, 2, 0);
    std::memcpy(block.data(), &header, sizeof header);
    TextureImage copy;
    // The header was filled with null pointers, so CopyHeader has to work them out from where the
    // block lies: pixels right behind the header, the palette 16 bytes further on.
    copy.CopyHeader(*reinterpret_cast<TextureImage*>(block.data()));
    EXPECT_EQ(copy.data, block.data() + sizeof(TextureImage));
    EXPECT_EQ(copy.palette, copy.data + 16);
    EXPECT_FALSE(copy.OwnsData());
    EXPECT_FALSE(copy.OwnsPalette());
    copy.Free(); // owns nothing: frees nothing
}

TEST(TextureImage, HueSaturationValue)
{
    float h, s, v;
    TexturePixels::RgbToHsv(0, 255, 0, &h, &s, &v);
    // Hue is in radians: green is a third of the circle, 2 pi / 3.
    EXPECT_NEAR(h, 2.0943951f, 1e-5f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    TexturePixels::RgbToHsv(255, 0, 128, &h, &s, &v);
    // Red with some blue lies just below a full turn, at about 330 degrees or 5.76, so a negative
    // hue must be wrapped round.
    EXPECT_GT(h, 5.0f);
    TexturePixels::RgbToHsv(0, 0, 0, &h, &s, &v);
    // Black has a value of 0, which saturation would divide by; it must come out as 0 instead. The
    // hue is left unchecked.
    EXPECT_EQ(s, 0.0f);
}
