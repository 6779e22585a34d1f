#include "tools/SampleFonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tools/DdsWriter.h"
#include "tools/KeyValueTableWriter.h"

// The rasteriser's functions stay in this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Tools {

namespace {

constexpr int kGlyphs = 128;
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;
constexpr uint32_t kAtlasWidth = 256;
// Transparent texels between cells keep the filter from bleeding a
// neighbour into a glyph.
constexpr int kGap = 1;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes->empty();
}

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    while (power < value)
        power *= 2;
    return power;
}

} // namespace

bool RasteriseFont(const RasterFontSpec& spec, RasterFont* font, std::string* error)
{
    std::vector<unsigned char> ttf;
    if (!ReadFile(spec.trueTypePath, &ttf)) {
        *error = "cannot read the font " + spec.trueTypePath + " (install Debian's fonts-dejavu-core)";
        return false;
    }
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        *error = "no TrueType font in " + spec.trueTypePath;
        return false;
    }

    // The font's ascent and descent make one line; the baseline is rounded
    // down so that descenders stay inside the cell.
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    if (spec.small) {
        ascent = descent = 0;
        for (int code = kFirstPrintable; code <= kLastPrintable; ++code) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (stbtt_GetCodepointBox(&info, code, &x0, &y0, &x1, &y1)) {
                ascent = std::max(ascent, y1);
                descent = std::min(descent, y0);
            }
        }
    }
    const float scale = spec.lineHeight / float(ascent - descent);
    // A small monospaced font is widened to leave a pixel each side in its
    // cells; drawn at its own proportions its letters would be 4 pixels
    // apart from each other.
    float scaleX = scale;
    if (spec.small && spec.cellWidth > 0.0f) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, 'M', &advance, &bearing);
        scaleX = std::max(scale, (spec.cellWidth - 2.0f) / float(advance));
    }
    const int baseline = int(std::floor(float(ascent) * scale));
    const int cellHeight = int(spec.lineHeight);

    // Cell widths: the advance rounded to whole pixels (at least one), or
    // the fixed width; the glyph's origin shifted to centre it in its cell.
    int widths[kGlyphs] = {};
    float shifts[kGlyphs] = {};
    for (int code = kFirstPrintable; code <= kLastPrintable; ++code) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
        const float exact = float(advance) * scaleX;
        widths[code] = spec.cellWidth > 0.0f ? int(spec.cellWidth) : std::max(1, int(std::lround(exact)));
        shifts[code] = (float(widths[code]) - exact) / 2.0f;
    }

    // Cells left to right in rows, a gap around each.
    int x = kGap, y = kGap;
    int cellX[kGlyphs] = {}, cellY[kGlyphs] = {};
    for (int code = kFirstPrintable; code <= kLastPrintable; ++code) {
        if (x + widths[code] + kGap > int(kAtlasWidth)) {
            x = kGap;
            y += cellHeight + kGap;
        }
        cellX[code] = x;
        cellY[code] = y;
        x += widths[code] + kGap;
    }
    font->atlasWidth = kAtlasWidth;
    font->atlasHeight = NextPowerOfTwo(uint32_t(y + cellHeight + kGap));
    font->atlas.assign(size_t(font->atlasWidth) * font->atlasHeight, kClearWhite);

    std::vector<unsigned char> bitmap;
    for (int code = kFirstPrintable; code <= kLastPrintable; ++code) {
        const float whole = std::floor(shifts[code]);
        const float fraction = shifts[code] - whole;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, code, scaleX, scale, fraction, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0)
            continue;  // the space
        bitmap.assign(size_t(w) * size_t(h), 0);
        stbtt_MakeCodepointBitmapSubpixel(&info, bitmap.data(), w, h, w, scaleX, scale, fraction, 0.0f, code);
        // Whatever reaches past the cell (a bearing below zero, a tail past
        // the advance) is cut off: the format draws a glyph inside its width.
        for (int row = 0; row < h; ++row) {
            const int cy = baseline + y0 + row;
            if (cy < 0 || cy >= cellHeight)
                continue;
            for (int column = 0; column < w; ++column) {
                const int cx = int(whole) + x0 + column;
                if (cx < 0 || cx >= widths[code])
                    continue;
                uint32_t alpha = bitmap[size_t(row) * size_t(w) + size_t(column)];
                if (spec.small)
                    alpha = uint32_t(std::lround(255.0 * std::sqrt(double(alpha) / 255.0)));
                font->atlas[size_t(cellY[code] + cy) * font->atlasWidth + size_t(cellX[code] + cx)] =
                    alpha << 24 | 0x00FFFFFFu;
            }
        }
    }

    // The rectangles in texture coordinates; codes without a glyph are 0
    // wide on the empty corner texel.
    font->glyphs.assign(kGlyphs, FontGlyph{});
    const float aw = float(font->atlasWidth), ah = float(font->atlasHeight);
    for (int code = 0; code < kGlyphs; ++code) {
        FontGlyph& glyph = font->glyphs[size_t(code)];
        glyph.height = float(cellHeight);
        if (code < kFirstPrintable || code > kLastPrintable) {
            glyph.left = glyph.right = 0.0f;
            glyph.top = glyph.bottom = 0.0f;
            continue;
        }
        glyph.width = float(widths[code]);
        glyph.left = float(cellX[code]) / aw;
        glyph.top = float(cellY[code]) / ah;
        glyph.right = float(cellX[code] + widths[code]) / aw;
        glyph.bottom = float(cellY[code] + cellHeight) / ah;
    }
    return true;
}

std::vector<uint8_t> RasterFont::FontFile(const std::string& texture) const
{
    FontFileWriter writer;
    writer.Texture(texture);
    for (const FontGlyph& glyph : glyphs)
        writer.Glyph(glyph);
    return writer.Build();
}

std::vector<uint8_t> RasterFont::TextureFile() const
{
    return MakeDdsArgb(atlasWidth, atlasHeight, atlas);
}

bool SampleFontFiles(std::vector<SampleFontFile>* files, std::string* error)
{
    struct Sample {
        const char* name;
        RasterFontSpec spec;
    };
    const Sample samples[] = {
        {"Proportional", {kDejaVuSans, 16.0f, 0.0f, false, "$/Data/Fonts/Proportional.dds"}},
        {"Debug", {kDejaVuSansMono, 8.0f, 8.0f, true, "$/Data/Fonts/Debug.dds"}},
        {"Heading", {kDejaVuSerifBold, 24.0f, 0.0f, false, "$/Data/Fonts/Heading.dds"}},
        // The match's texts: timer, scoreboard, popups, drawn scaled down.
        {"Message", {kDejaVuSansBold, 32.0f, 0.0f, false, "$/Data/Fonts/Message.dds"}},
    };
    NameListWriter index;
    index.Note("The game's bitmap fonts");
    for (const Sample& sample : samples) {
        RasterFont font;
        if (!RasteriseFont(sample.spec, &font, error))
            return false;
        const std::string stem = std::string("Data/Fonts/") + sample.name;
        index.Add("$/" + stem + ".fnt");
        files->push_back({stem + ".fnt", font.FontFile(sample.spec.texture)});
        files->push_back({stem + ".dds", font.TextureFile()});
    }
    const std::string text = index.Str();
    files->push_back({"Data/Fonts/FontIndex.txt", std::vector<uint8_t>(text.begin(), text.end())});
    return true;
}

} // namespace Tools
