#pragma once
// The descriptor of one image as the renderer hands it around: file textures
// of the texture pool, render targets, the screen copy and the frames of
// texture references. It names its pixel format by row of the format table
// (TextureFormat.h), carries the handle under which video memory knows it,
// and may own its pixel data and palette (freed through the engine heap).
//
// With a level count above 0 the data starts with a level table, one
// {offset, width, height} entry per level 0 to level count, then the levels.
#include <cstdint>

class TextureImage {
public:
    enum Flags : uint16_t {
        kOwnsData = 0x01,
        kOwnsPalette = 0x02,
        kSwizzledPalette = 0x04, // indices 8-15 and 16-23 of every 32 exchanged
        kDescribed = 0x10,
    };
    // One entry of the level table.
    struct Level {
        int32_t offset;
        int16_t width;
        int16_t height;
    };

    TextureImage() = default;

    // Describes the image. A format outside the table or a side below 1 is
    // described but never converted and gets no levels. With `buildLevels`
    // and both sides above 8 the levels are built (BuildMipChain).
    void Init(int32_t format, int32_t width, int32_t height, int32_t storedWidth, int32_t storedHeight,
              bool ownsData, int32_t dataSize, void* data, bool ownsPalette, int32_t paletteSize, void* palette,
              int32_t paletteEntries, int32_t buildLevels);
    // A one-level render target without data.
    void InitRenderTarget(int32_t format, int32_t width, int32_t height);
    // Data at the pointer; a palette follows the data in the same block.
    void SetBuffer(void* data);
    // Copies a header whose data follows it in the same block (not owned).
    void CopyHeader(const TextureImage& block);
    // Frees what the image owns and returns it to its initial values.
    void Free();
    // Builds up to `levels` smaller levels, halving both sides down to the
    // first level with a side of 8; returns the number of extra levels (8
    // for an image with a side below 9, which is left alone; 0 when
    // nothing could be built).
    int32_t BuildMipChain(int32_t levels);

    // The size of a level (level 0 without a table: the stored width, for
    // pixel positions, and the level-0 sizes).
    int32_t LevelWidth(int32_t level) const;
    int32_t LevelHeight(int32_t level) const;
    // The level's first byte and the bytes left in the data from there;
    // null for a level the image does not have.
    const uint8_t* LevelData(int32_t level, int64_t* bytesLeft) const;
    uint8_t* LevelData(int32_t level, int64_t* bytesLeft);
    const Level* LevelTable() const;

    bool OwnsData() const { return flags & kOwnsData; }
    bool OwnsPalette() const { return flags & kOwnsPalette; }

    // Fields in the record's order.
    uint8_t* palette = nullptr;
    uint8_t* data = nullptr;
    int32_t dataSize = 0;
    int32_t paletteSize = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t storedWidth = 0;
    int16_t storedHeight = 0;
    int16_t videoHandle = -1;
    uint16_t flags = 0;
    uint8_t paletteLastIndex = 0;
    uint8_t format = 255;
    uint8_t initialised = 0;
    uint8_t levelCount = 0;
    const char* name = nullptr;
};

// Working pixels are 32-bit words: red in bits 0-7, green 8-15, blue 16-23,
// alpha 24-31.
namespace TexturePixels {

// Averages each block of the source (row length x rows working pixels) into
// one output pixel; pure 0/255 alpha blocks keep the colour of the side the
// average alpha falls on.
void Downsample(const uint32_t* source, int32_t sourceRowLength, int32_t sourceRows, uint32_t* out, int32_t outWidth,
                int32_t outHeight);
// The palette entry nearest the colour (squared channel differences; ties
// to the later entry); transparent colours take the first transparent entry.
int32_t NearestPaletteIndex(uint32_t colour, const uint32_t* palette, int32_t count);
// Hue in radians (0 to 2 pi), saturation and value (0 to 1).
void RgbToHsv(int32_t red, int32_t green, int32_t blue, float* hue, float* saturation, float* value);

} // namespace TexturePixels
