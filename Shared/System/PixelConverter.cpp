/*
 * Converts single pixels between texture formats through a 32-bit working pixel. SetupConversion
 * stores borrowed images, palettes and format rows, and must succeed before pixels are moved.
 * Reading goes from GetPixel or GetPixelAt through ReadRaw, which finds the stored word, palette
 * entry or compressed block, and then Unpack. PutPixel writes indices and luminance directly and
 * sends wider formats through Pack.
 */
#include "Shared/System/PixelConverter.h"

#include "Shared/System/TextureImage.h"

namespace {

// Words are little-endian except at 24 bits: bytes 12 34 give 0x3412, while 12 34 56 give
// 0x123456. Any width other than 8, 16 or 24 reads four bytes. No bounds are checked here.
uint32_t ReadWord(const uint8_t* p, int32_t bits)
{
    switch (bits) {
    case 8:
        return p[0];
    case 16:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 24: // most significant byte first
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    default:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

// Mirrors the byte orders of ReadWord, so a word written at one width reads back the same; the two
// must change together.
void WriteWord(uint8_t* p, int32_t bits, uint32_t value)
{
    switch (bits) {
    case 8:
        p[0] = uint8_t(value);
        break;
    case 16:
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        break;
    case 24:
        p[0] = uint8_t(value >> 16);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value);
        break;
    default:
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(value >> (8 * i));
    }
}

// Indices 8-15 and 16-23 of every group of 32 exchanged.
uint32_t Unswizzle(uint32_t index)
{
    uint32_t inGroup = index & 31;
    // In this range exactly one of bits 3 and 4 is set, so flipping both moves the index by 8: 8
    // becomes 16 and 20 becomes 12. Outside it the two bits are equal and the index must stay.
    // Applying the function twice restores the index.
    if (inGroup >= 8 && inGroup < 24)
        index ^= 0x18;
    return index;
}

// 5:6:5 without replicating the high bits, as bytes red, green, blue.
void Expand565(uint32_t c, int32_t rgb[3])
{
    // The low bits stay zero, so 0xFFFF expands to 248, 252, 248 and not to 255s.
    rgb[0] = int32_t((c >> 8) & 0xF8);
    rgb[1] = int32_t((c >> 3) & 0xFC);
    rgb[2] = int32_t((c & 0x1F) << 3);
}

// Channels are not masked: a value outside 0 to 255 would spill into its neighbours.
uint32_t Argb(uint32_t a, int32_t r, int32_t g, int32_t b)
{
    return a << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

} // namespace

uint32_t PixelConverter::Unpack(const TextureFormat& format, uint32_t raw)
{
    uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t channel;
        // An absent colour channel reads 0 and an absent alpha reads opaque, so raw 0 in a format
        // without alpha gives 0xFF000000.
        if (format.mask[c] == 0) {
            channel = c == 3 ? 0xFF : 0;
        } else {
            uint32_t v = raw & format.mask[c];
            int32_t s = format.shift[c];
            // A positive shift moves right, a negative one left. Mask 0xF800 with shift 8 turns
            // 0xF800 into 0xF8; mask 0x1F with shift -3 turns 0x1F into 0xF8.
            channel = (s >= 0 ? v >> s : v << -s) & 0xFF;
        }
        pixel |= channel << (8 * c);
    }
    return pixel;
}

uint32_t PixelConverter::Pack(const TextureFormat& format, uint32_t pixel)
{
    uint32_t raw = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t channel = (pixel >> (8 * c)) & 0xFF;
        int32_t s = format.shift[c];
        // The shifts run opposite to Unpack, and the mask then drops bits the format cannot hold.
        // An absent channel has mask 0 and adds nothing.
        raw |= (s >= 0 ? channel << s : channel >> -s) & format.mask[c];
    }
    return raw;
}

uint32_t PixelConverter::DecodeBlock(int32_t format, const uint8_t* block, int32_t x, int32_t y)
{
    // Image coordinates may be passed whole, as just their low two bits count: (5, 2) is pixel 9
    // of its block.
    int32_t pixel = (y & 3) * 4 + (x & 3);
    uint32_t alpha = 0xFF;
    const uint8_t* colourBlock = block;
    if (format == TextureFormats::kDXT2 || format == TextureFormats::kDXT3) {
        // Two pixels share a byte, the even one in the low nibble: pixel 9 takes the high nibble
        // of byte 4. Scaling by 16 makes the largest alpha 240.
        uint32_t nibble = (block[pixel / 2] >> ((pixel & 1) * 4)) & 0xF;
        alpha = nibble * 16;
        colourBlock = block + 8;
    } else if (format == TextureFormats::kDXT4 || format == TextureFormats::kDXT5) {
        int32_t a0 = block[0], a1 = block[1];
        uint64_t bits = 0;
        // Sixteen 3-bit indices fill 48 bits, hence the 64-bit accumulator; pixel 15 sits in bits
        // 45 to 47.
        for (int i = 0; i < 6; ++i)
            bits |= uint64_t(block[2 + i]) << (8 * i);
        int32_t index = int32_t((bits >> (3 * pixel)) & 7);
        if (index == 0) {
            alpha = uint32_t(a0);
        } else if (index == 1) {
            alpha = uint32_t(a1);
        } else if (a0 > a1) {
            int32_t k = 8 - index; // weight of a0: 6 down to 1
            // Adding 3 before dividing by 7 rounds to nearest. With a0 = 200, a1 = 60 and index 2,
            // k is 6 and alpha is 1263 / 7 = 180.
            alpha = uint32_t((k * a0 + (7 - k) * a1 + 3) / 7);
        } else if (index <= 5) {
            int32_t k = 6 - index; // 4 down to 1
            // Here a0 <= a1 leaves four blends, and indices 6 and 7 become 0 and 255. With a0 =
            // 60, a1 = 200 and index 2, k is 4 and alpha is 442 / 5 = 88.
            alpha = uint32_t((k * a0 + (5 - k) * a1 + 2) / 5);
        } else {
            alpha = index == 6 ? 0 : 255;
        }
        colourBlock = block + 8;
    }
    uint32_t c0 = uint32_t(colourBlock[0]) | uint32_t(colourBlock[1]) << 8;
    uint32_t c1 = uint32_t(colourBlock[2]) | uint32_t(colourBlock[3]) << 8;
    uint32_t indices = ReadWord(colourBlock + 4, 32);
    int32_t index = int32_t((indices >> (2 * pixel)) & 3);
    int32_t a[3], b[3];
    Expand565(c0, a);
    Expand565(c1, b);
    int32_t rgb[3];
    // The order of the raw 16-bit endpoints selects the three-colour mode for DXT1 alone; the
    // other formats blend four colours whatever the order.
    bool fourColours = format != TextureFormats::kDXT1 || c0 > c1;
    for (int i = 0; i < 3; ++i) {
        switch (index) {
        case 0:
            rgb[i] = a[i];
            break;
        case 1:
            rgb[i] = b[i];
            break;
        case 2:
            rgb[i] = fourColours ? int32_t(float(2 * a[i] + b[i]) * 0.33333334f) : int32_t(float(a[i] + b[i]) * 0.5f);
            break;
        default:
            rgb[i] = fourColours ? int32_t(float(a[i] + 2 * b[i]) * 0.33333334f) : 0;
        }
    }
    // Needed because alpha is still 0xFF here: without this return the pixel would come out as
    // opaque black.
    if (!fourColours && index == 3)
        return 0; // transparent black
    return Argb(alpha, rgb[0], rgb[1], rgb[2]);
}

bool PixelConverter::SetupConversion(TextureImage* destination, const TextureImage* source,
                                     uint8_t* destinationPalette, const uint8_t* sourcePalette, int32_t level)
{
    m_destination = destination;
    m_source = source;
    m_destinationFormat = destination ? TextureFormats::Find(destination->format) : nullptr;
    m_sourceFormat = source ? TextureFormats::Find(source->format) : nullptr;
    // A palette given by the caller wins over the image's own. Both stay borrowed and must outlive
    // the conversion.
    m_destinationPalette = destinationPalette ? destinationPalette : destination ? destination->palette : nullptr;
    m_sourcePalette = sourcePalette ? sourcePalette : source ? source->palette : nullptr;
    m_level = level;
    auto empty = [](const TextureImage* image) { return image && (image->width < 1 || image->height < 1); };
    if ((destination && !m_destinationFormat) || (source && !m_sourceFormat) || empty(destination) ||
        empty(source)) {
        // One bad side disables both. The pixel methods test the image pointer before they use its
        // format row, so clearing the images is enough to make them do nothing.
        m_destination = nullptr;
        m_source = nullptr;
        return false;
    }
    return true;
}

uint32_t PixelConverter::GetPixel(int32_t index) const
{
    if (!m_source)
        return 0;
    int32_t width = m_source->LevelWidth(m_level);
    if (width < 1 || index < 0)
        return 0;
    // At a level width of 4, index 9 is pixel (1, 2). An index past the end gives a row that
    // GetPixelAt rejects by height.
    return GetPixelAt(index % width, index / width, m_level);
}

// Yields the word in the source format's own layout, except that block-compressed formats yield
// A8R8G8B8. The upper limit of y is left to GetPixelAt; other reads are held to the bytes left in
// the data.
uint32_t PixelConverter::ReadRaw(int32_t x, int32_t y, int32_t level) const
{
    const TextureFormat& f = *m_sourceFormat;
    int64_t left = 0;
    const uint8_t* base = m_source->LevelData(level, &left);
    int32_t width = m_source->LevelWidth(level);
    if (!base || x < 0 || y < 0 || x >= width)
        return 0;
    int64_t position = int64_t(x) + int64_t(y) * width;
    if (TextureFormats::IsBlockCompressed(f.number)) {
        // Partial blocks count as whole ones: a width of 10 has 3 blocks per row, so DXT1 pixel
        // (5, 6) lies in block 3 + 1 = 4, at byte 32.
        int64_t blocksPerRow = (width + 3) / 4;
        int64_t offset = ((y / 4) * blocksPerRow + x / 4) * BlockBytes(f.number);
        if (offset + BlockBytes(f.number) > left)
            return 0;
        return DecodeBlock(f.number, base + offset, x, y);
    }
    if (f.bitsPerPixel == 4 || f.bitsPerPixel == 8) {
        // Rows are not padded to whole bytes: at 4 bits and width 5, row 1 starts at position 5,
        // the low nibble of byte 2.
        int64_t byte = f.bitsPerPixel == 4 ? position / 2 : position;
        if (byte >= left)
            return 0;
        uint32_t value = base[byte];
        if (f.bitsPerPixel == 4)
            value = (position & 1) ? value & 0xF : value >> 4; // even pixels in the high nibble
        // The multiplier copies the nibble into the high half of three bytes: 0xA becomes
        // 0xA0A0A0.
        if (f.number == TextureFormats::kLuminance4)
            return value * 0x101010u;
        if (f.number == TextureFormats::kLuminance8)
            return value * 0x10101u;
        if (!f.paletted)
            return value;
        // Swizzled order spans groups of 32 entries: only 8-bit indices reach it.
        if (f.bitsPerPixel == 8 && (m_source->flags & TextureImage::kSwizzledPalette))
            value = Unswizzle(value);
        int64_t entryBytes = f.wordBits / 8;
        int64_t paletteBytes = m_source->paletteSize;
        // The limit comes from the source image's palette size even when the caller supplied the
        // palette, so that one must be at least as large.
        if (!m_sourcePalette || int64_t(value + 1) * entryBytes > paletteBytes)
            return 0;
        return ReadWord(m_sourcePalette + value * entryBytes, f.wordBits);
    }
    int64_t bytes = f.bitsPerPixel / 8;
    if ((position + 1) * bytes > left)
        return 0;
    return ReadWord(base + position * bytes, f.wordBits);
}

uint32_t PixelConverter::GetPixelAt(int32_t x, int32_t y, int32_t level) const
{
    if (!m_source)
        return 0;
    if (y >= m_source->LevelHeight(level))
        return 0;
    uint32_t raw = ReadRaw(x, y, level);
    // Decoded blocks are already A8R8G8B8 words, so the masks of the source format would not fit
    // them.
    if (TextureFormats::IsBlockCompressed(m_sourceFormat->number))
        return Unpack(*TextureFormats::Find(TextureFormats::kA8R8G8B8), raw);
    return Unpack(*m_sourceFormat, raw);
}

void PixelConverter::PutPixel(int32_t x, int32_t y, uint32_t pixel, int32_t level)
{
    if (!m_destination)
        return;
    const TextureFormat& f = *m_destinationFormat;
    if (f.number == TextureFormats::kNone || TextureFormats::IsBlockCompressed(f.number))
        return;
    int64_t left = 0;
    uint8_t* base = m_destination->LevelData(level, &left);
    int32_t width = m_destination->LevelWidth(level);
    if (!base || x < 0 || y < 0 || x >= width || y >= m_destination->LevelHeight(level))
        return;
    int64_t position = int64_t(x) + int64_t(y) * width;
    if (f.bitsPerPixel == 4 || f.bitsPerPixel == 8) {
        uint32_t value = pixel & 0xFF; // a palette index, or the red channel as luminance
        int64_t byte = f.bitsPerPixel == 4 ? position / 2 : position;
        if (byte >= left)
            return;
        if (f.bitsPerPixel == 8) {
            base[byte] = uint8_t(value);
        } else {
            // Luminance keeps the high half of red, 0xA7 giving 0xA; an index keeps its low four
            // bits, 0x13 giving 3. The byte is then merged so that the neighbouring pixel
            // survives.
            uint8_t nibble = f.number == TextureFormats::kLuminance4 ? uint8_t(value >> 4) : uint8_t(value & 0xF);
            base[byte] = (position & 1) ? uint8_t((base[byte] & 0xF0) | nibble)
                                        : uint8_t((base[byte] & 0x0F) | nibble << 4);
        }
        return;
    }
    int64_t bytes = f.bitsPerPixel / 8;
    if ((position + 1) * bytes > left)
        return;
    WriteWord(base + position * bytes, f.wordBits, Pack(f, pixel));
}
