#pragma once
// The sample data's bitmap fonts, rasterised from Debian's DejaVu fonts
// (fonts-dejavu-core) whenever the sample data is written: "Proportional"
// (DejaVu Sans, every glyph as wide as its advance, lines 16 high) and
// "Debug" (DejaVu Sans Mono in 8 x 8 cells), "Heading" (DejaVu Serif Bold,
// lines 24 high) and "Message" (DejaVu Sans Bold, lines 32 high; the game's
// font 4). A glyph is a cell as high as the line in a white atlas with the
// shape in its alpha, so tinted text takes the tint. Codes 32-126 have glyphs; the other codes below 128 are blank and 0
// wide. The TrueType files are read from fixed paths, never looked up, so
// every build writes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/FontFileWriter.h"

namespace Tools {

struct RasterFontSpec {
    std::string trueTypePath;
    float lineHeight = 16.0f;
    // 0: each glyph as wide as its advance; else every cell this wide, the
    // glyph centred in it.
    float cellWidth = 0.0f;
    // Small fonts: the printable glyphs' own top and bottom fill the line
    // (the font's ascent and descent leave room for accents), and their
    // coverage is raised so that thin stems stay visible.
    bool small = false;
    std::string texture;  // the atlas's name in the ".fnt"
};

struct RasterFont {
    std::vector<FontGlyph> glyphs;  // one per code 0-127
    uint32_t atlasWidth = 0;
    uint32_t atlasHeight = 0;
    std::vector<uint32_t> atlas;  // ARGB, row by row

    std::vector<uint8_t> FontFile(const std::string& texture) const;
    std::vector<uint8_t> TextureFile() const;
};

// False, with a message naming the file, when the TrueType file cannot be
// read or holds no font.
bool RasteriseFont(const RasterFontSpec& spec, RasterFont* font, std::string* error);

struct SampleFontFile {
    std::string path;  // under the data root
    std::vector<uint8_t> bytes;
};

// The font index, both ".fnt" files and their ".dds" atlases; false with a
// message when a DejaVu file is missing.
bool SampleFontFiles(std::vector<SampleFontFile>* files, std::string* error);

// Where the fonts come from.
inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kDejaVuSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

} // namespace Tools
