/*
 * Describes an image in memory, tracks who frees its bytes and builds its chain of smaller levels.
 * Init or InitRenderTarget fills the fields, SetBuffer and CopyHeader attach bytes laid out as
 * pixels followed by palette, and Free releases what `flags` records as owned. BuildMipChain swaps
 * the plain pixel data for one block holding a level table and the levels, after which LevelWidth,
 * LevelHeight and LevelData work from that table. TexturePixels supplies the averaging and palette
 * matching this needs, plus a separate colour conversion.
 */
#include "Shared/System/TextureImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/System/PixelConverter.h"
#include "Shared/System/TextureFormat.h"

namespace {

constexpr int32_t kSmallestLevelSide = 8;
constexpr int32_t kNoLevelsResult = 8;

// Bits round up to whole bytes, then to a multiple of 16: 9x9 at 4 bits is 324 bits, 41 bytes,
// stored as 48.
int64_t LevelBytes(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    int64_t bytes = (int64_t(width) * height * bitsPerPixel + 7) / 8;
    return (bytes + 15) & ~int64_t(15);
}

} // namespace

// Overwrites the pointers without freeing what they held, and leaves `videoHandle` and `name` as
// they were, so an image that owns data needs Free first.
void TextureImage::Init(int32_t format_, int32_t width_, int32_t height_, int32_t storedWidth_, int32_t storedHeight_,
                        bool ownsData, int32_t dataSize_, void* data_, bool ownsPalette, int32_t paletteSize_,
                        void* palette_, int32_t paletteEntries, int32_t buildLevels)
{
    format = uint8_t(format_);
    width = int16_t(width_);
    height = int16_t(height_);
    storedWidth = int16_t(storedWidth_);
    storedHeight = int16_t(storedHeight_);
    dataSize = dataSize_;
    data = static_cast<uint8_t*>(data_);
    paletteSize = paletteSize_;
    palette = static_cast<uint8_t*>(palette_);
    // Holding the last index rather than the count lets 256 entries fit in a byte as 255.
    paletteLastIndex = palette_ && paletteEntries > 0 ? uint8_t(paletteEntries - 1) : 0;
    levelCount = 0;
    initialised = 1;
    flags = uint16_t(kDescribed | (ownsData ? kOwnsData : 0) | (ownsPalette ? kOwnsPalette : 0));
    // A format the table does not have would make the next read go past it.
    if (format_ < 0 || format_ >= TextureFormats::kCount || width_ < 1 || height_ < 1)
        return;
    if (buildLevels && width_ > kSmallestLevelSide && height_ > kSmallestLevelSide)
        BuildMipChain(buildLevels);
}

void TextureImage::InitRenderTarget(int32_t format_, int32_t width_, int32_t height_)
{
    palette = nullptr;
    data = nullptr;
    dataSize = 0;
    paletteSize = 0;
    width = storedWidth = int16_t(width_);
    height = storedHeight = int16_t(height_);
    flags = kDescribed;
    format = uint8_t(format_);
    paletteLastIndex = 0;
    initialised = 1;
    levelCount = 0;
}

// `dataSize` and `paletteSize` must be set beforehand, since they decide whether there is a
// palette and where it starts.
void TextureImage::SetBuffer(void* data_)
{
    data = static_cast<uint8_t*>(data_);
    if (paletteSize > 0)
        palette = data + dataSize;
}

void TextureImage::CopyHeader(const TextureImage& block)
{
    *this = block;
    // The pixels start right behind the header object, so `block` must outlive the copy.
    data = reinterpret_cast<uint8_t*>(const_cast<TextureImage*>(&block) + 1);
    if (paletteSize > 0)
        palette = data + dataSize;
    flags &= uint16_t(~(kOwnsData | kOwnsPalette));
}

// The reset also sets `videoHandle` back to -1, so a video memory handle has to be released before
// this call.
void TextureImage::Free()
{
    if ((flags & kOwnsData) && data)
        EngineFree(data);
    if ((flags & kOwnsPalette) && paletteSize > 0 && palette)
        EngineFree(palette);
    *this = TextureImage();
}

const TextureImage::Level* TextureImage::LevelTable() const
{
    // The table has one entry more than `levelCount`, because level 0 is included: 3 extra levels
    // need 4 * 8 = 32 bytes.
    if (levelCount == 0 || !data || int64_t(levelCount + 1) * int64_t(sizeof(Level)) > dataSize)
        return nullptr;
    return reinterpret_cast<const Level*>(data);
}

int32_t TextureImage::LevelWidth(int32_t level) const
{
    if (levelCount == 0)
        return level == 0 ? storedWidth : 0;
    const Level* table = LevelTable();
    return table && level >= 0 && level <= levelCount ? table[level].width : 0;
}

int32_t TextureImage::LevelHeight(int32_t level) const
{
    if (levelCount == 0)
        return level == 0 ? storedHeight : 0;
    const Level* table = LevelTable();
    return table && level >= 0 && level <= levelCount ? table[level].height : 0;
}

const uint8_t* TextureImage::LevelData(int32_t level, int64_t* bytesLeft) const
{
    *bytesLeft = 0;
    if (!data)
        return nullptr;
    int64_t offset = 0;
    if (levelCount == 0) {
        if (level != 0)
            return nullptr;
    } else {
        const Level* table = LevelTable();
        if (!table || level < 0 || level > levelCount)
            return nullptr;
        offset = table[level].offset;
        // An offset equal to `dataSize` passes and yields a pointer with 0 bytes left, so callers
        // must check the count before reading.
        if (offset < 0 || offset > dataSize)
            return nullptr;
    }
    *bytesLeft = dataSize - offset;
    return data + offset;
}

uint8_t* TextureImage::LevelData(int32_t level, int64_t* bytesLeft)
{
    return const_cast<uint8_t*>(static_cast<const TextureImage*>(this)->LevelData(level, bytesLeft));
}

int32_t TextureImage::BuildMipChain(int32_t levels)
{
    if (width < kSmallestLevelSide + 1 || height < kSmallestLevelSide + 1)
        return kNoLevelsResult;
    const TextureFormat* f = TextureFormats::Find(format);
    // Block formats have no encoder for the smaller levels; images that
    // already have levels keep them.
    if (!f || f->number == TextureFormats::kNone || TextureFormats::IsBlockCompressed(format) || levelCount > 0 ||
        levels < 1 || !data)
        return 0;
    int32_t w0 = width, h0 = height;
    int64_t level0Bytes = (int64_t(w0) * h0 * f->bitsPerPixel + 7) / 8;
    if (level0Bytes > dataSize)
        return 0; // the data does not hold the image it describes

    struct Planned {
        int32_t width, height;
        int64_t bytes;
    };
    std::vector<Planned> plan{{w0, h0, LevelBytes(w0, h0, f->bitsPerPixel)}};
    int32_t w = w0, h = h0;
    // 64x32 yields 32x16 and 16x8 if `levels` allows both. Odd sides round down, so 9x9 gets one
    // level of 4x4.
    while (int32_t(plan.size()) - 1 < levels && w > kSmallestLevelSide && h > kSmallestLevelSide) {
        w /= 2;
        h /= 2;
        plan.push_back({w, h, LevelBytes(w, h, f->bitsPerPixel)});
    }
    int32_t extra = int32_t(plan.size()) - 1;
    // Room for extra + 1 entries of 8 bytes, rounded up to 16: 2 extra levels need 24 bytes and
    // get 32.
    int64_t tableBytes = (int64_t(extra) * 8 + 16) & ~int64_t(15);
    int64_t total = tableBytes;
    for (const Planned& p : plan)
        total += p.bytes;
    if (total > INT32_MAX)
        return 0;
    auto* block = static_cast<uint8_t*>(EngineAlloc(size_t(total)));
    if (!block)
        return 0;
    std::memset(block, 0, size_t(total));

    // The palette as working pixels, for the nearest-index search.
    std::vector<uint32_t> paletteColours;
    if (f->paletted) {
        const TextureFormat entryFormat = *f;
        int32_t entryBytes = f->wordBits / 8;
        int32_t entries = paletteLastIndex + 1;
        // Stops at the end of the palette bytes even if the last index promises more entries.
        for (int32_t i = 0; i < entries && int64_t(i + 1) * entryBytes <= paletteSize && palette; ++i) {
            const uint8_t* p = palette + i * entryBytes;
            // Three-byte entries have their first byte highest, the other sizes their first byte
            // lowest.
            uint32_t raw = entryBytes == 2   ? uint32_t(p[0] | p[1] << 8)
                           : entryBytes == 3 ? uint32_t(p[0] << 16 | p[1] << 8 | p[2])
                                             : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
            paletteColours.push_back(PixelConverter::Unpack(entryFormat, raw));
        }
    }

    // The whole image as working pixels.
    std::vector<uint32_t> work(size_t(w0) * size_t(h0));
    PixelConverter reader;
    reader.SetupConversion(nullptr, this, nullptr, palette, 0);
    // Everything is read now, while `data` still points at the old pixels and the image has no
    // levels.
    for (int32_t y = 0; y < h0; ++y)
        for (int32_t x = 0; x < w0; ++x)
            work[size_t(y) * w0 + x] = reader.GetPixelAt(x, y, 0);

    auto* table = reinterpret_cast<Level*>(block);
    int64_t offset = tableBytes;
    for (int32_t i = 0; i <= extra; ++i) {
        // For 16x16 at 32 bits with one extra level, the table takes 16 bytes, level 0 starts at
        // 16 and level 1 at 16 + 1024 = 1040.
        table[i] = {int32_t(offset), int16_t(plan[i].width), int16_t(plan[i].height)};
        offset += plan[i].bytes;
    }
    std::memcpy(block + table[0].offset, data, size_t(level0Bytes));

    // The writer needs a header with the new layout; this image keeps its old one until the levels
    // are written.
    TextureImage result = *this;
    result.data = block;
    result.dataSize = int32_t(total);
    result.levelCount = uint8_t(extra);
    PixelConverter writer;
    writer.SetupConversion(&result, nullptr, nullptr, nullptr, 0);
    std::vector<uint32_t> smaller;
    for (int32_t i = 1; i <= extra; ++i) {
        int32_t lw = plan[i].width, lh = plan[i].height;
        smaller.assign(size_t(lw) * size_t(lh), 0);
        // Each level is averaged from the full-size image, so rounding errors do not build up from
        // level to level.
        TexturePixels::Downsample(work.data(), w0, h0, smaller.data(), lw, lh);
        for (int32_t y = 0; y < lh; ++y) {
            for (int32_t x = 0; x < lw; ++x) {
                uint32_t pixel = smaller[size_t(y) * lw + x];
                // A paletted level stores indices, so the averaged colour gives way to the index
                // of its nearest entry.
                if (f->paletted)
                    pixel = uint32_t(TexturePixels::NearestPaletteIndex(pixel, paletteColours.data(),
                                                                        int32_t(paletteColours.size())));
                writer.PutPixel(x, y, pixel, i);
            }
        }
    }

    // Freed only here, after the last read of the old pixels; data the image does not own is left
    // to its owner.
    if ((flags & kOwnsData) && data)
        EngineFree(data);
    data = block;
    dataSize = int32_t(total);
    levelCount = uint8_t(extra);
    flags |= kOwnsData;
    return extra;
}

namespace TexturePixels {

void Downsample(const uint32_t* source, int32_t sourceRowLength, int32_t sourceRows, uint32_t* out, int32_t outWidth,
                int32_t outHeight)
{
    if (outWidth < 1 || outHeight < 1 || sourceRowLength < 1 || sourceRows < 1)
        return;
    // Integer block sizes drop the remainder: 9 columns into 4 give blocks of 2, and column 8 is
    // not read. An output larger than the source uses blocks of 1, and its pixels beyond the
    // source become 0.
    int32_t blockWidth = sourceRowLength / outWidth > 0 ? sourceRowLength / outWidth : 1;
    int32_t blockHeight = sourceRows / outHeight > 0 ? sourceRows / outHeight : 1;
    for (int32_t oy = 0; oy < outHeight; ++oy) {
        for (int32_t ox = 0; ox < outWidth; ++ox) {
            uint32_t sum[4] = {}, sumClear[3] = {}, sumOpaque[3] = {}, sumVisible[3] = {};
            int32_t count = 0, clear = 0, opaque = 0, visible = 0;
            bool binary = true;
            for (int32_t by = 0; by < blockHeight; ++by) {
                int32_t sy = oy * blockHeight + by;
                if (sy >= sourceRows)
                    break;
                for (int32_t bx = 0; bx < blockWidth; ++bx) {
                    int32_t sx = ox * blockWidth + bx;
                    if (sx >= sourceRowLength)
                        break;
                    uint32_t p = source[size_t(sy) * sourceRowLength + sx];
                    uint32_t c[4] = {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24};
                    for (int i = 0; i < 4; ++i)
                        sum[i] += c[i];
                    ++count;
                    if (c[3] != 0 && c[3] != 255)
                        binary = false;
                    uint32_t* side = c[3] == 0 ? sumClear : sumOpaque;
                    (c[3] == 0 ? clear : opaque)++;
                    for (int i = 0; i < 3; ++i)
                        side[i] += c[i];
                    if (c[3] != 0) {
                        ++visible;
                        for (int i = 0; i < 3; ++i)
                            sumVisible[i] += c[i];
                    }
                }
            }
            uint32_t result = 0;
            if (count > 0) {
                uint32_t alpha = sum[3] / uint32_t(count);
                const uint32_t* colour;
                int32_t n;
                // Cut-out images keep hard edges: alphas 255, 255, 0, 0 average 127, so the result
                // is fully transparent with the clear pixels' colour, while three opaque pixels in
                // four average 191 and give 255.
                if (binary) {
                    bool transparent = alpha < 128;
                    colour = transparent ? sumClear : sumOpaque;
                    n = transparent ? clear : opaque;
                    alpha = transparent ? 0 : 255;
                } else {
                    // Fully transparent pixels lower the alpha but do not tint the colour.
                    colour = sumVisible;
                    n = visible;
                }
                result = alpha << 24;
                for (int i = 0; i < 3 && n > 0; ++i)
                    result |= (colour[i] / uint32_t(n)) << (8 * i);
            }
            out[size_t(oy) * outWidth + ox] = result;
        }
    }
}

int32_t NearestPaletteIndex(uint32_t colour, const uint32_t* palette, int32_t count)
{
    if (count < 1 || !palette)
        return 0;
    if ((colour >> 24) == 0) {
        for (int32_t i = 0; i < count; ++i)
            if ((palette[i] >> 24) == 0)
                return i;
    }
    bool graded = false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t a = palette[i] >> 24;
        if (a != 0 && a != 255)
            graded = true;
    }
    // Larger than the greatest possible distance, 4 * 255 * 255 = 260100, so the first entry
    // compared is always within the limit.
    int64_t limit = 0x4000000;
    int32_t best = 0;
    for (int32_t i = 0; i < count; ++i) {
        // In a palette with only alphas 0 and 255, transparent entries are no match for a visible
        // colour; if there are no others, index 0 is returned.
        if (!graded && (palette[i] >> 24) == 0)
            continue;
        int64_t distance = 0;
        for (int c = 0; c < 4; ++c) {
            int64_t d = int64_t((colour >> (8 * c)) & 0xFF) - int64_t((palette[i] >> (8 * c)) & 0xFF);
            distance += d * d;
        }
        // Close enough to stop at: a difference of 2 in one channel gives 4. This exit takes the
        // earlier entry, unlike the ties below.
        if (distance < 5)
            return i;
        if (distance <= limit) {
            limit = distance;
            best = i;
        }
    }
    return best;
}

void RgbToHsv(int32_t red, int32_t green, int32_t blue, float* hue, float* saturation, float* value)
{
    float r = float(red) / 255.0f, g = float(green) / 255.0f, b = float(blue) / 255.0f;
    float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    float range = max - min;
    *value = max;
    *saturation = max > 0.0f ? range / max : 0.0f;
    float h = 0.0f;
    if (range > 0.0f) {
        if (max == r)
            h = (g - b) / range;
        else if (max == g)
            h = 2.0f + (b - r) / range;
        else
            h = 4.0f + (r - g) / range;
        // `h` counts sixths of the circle. Red 255, green 0, blue 128 gives about -0.50, or -0.53
        // radians, which wraps to 5.76.
        h *= kPi / 3.0f;
        if (h < 0.0f)
            h += kTwoPi;
    }
    *hue = h;
}

} // namespace TexturePixels
