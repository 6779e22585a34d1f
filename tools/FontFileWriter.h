#pragma once
// Writes bitmap font files (".fnt"): the chunked form "Font" with "WDHT"
// (a width and a height per glyph), "UV" (the glyph's rectangle in the
// texture) and "Txtr" (the texture's name with its NUL), floats
// little-endian. Broken forms for tests leave a chunk out or cut one short.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct FontGlyph {
    float width = 0.0f;
    float height = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class FontFileWriter {
public:
    FontFileWriter& Glyph(const FontGlyph& glyph)
    {
        m_glyphs.push_back(glyph);
        return *this;
    }
    FontFileWriter& Texture(const std::string& name)
    {
        m_texture = name;
        return *this;
    }
    // A font of `count` glyphs, each `width` x `height` pixels, laid out in a
    // 16 x 16 grid of the texture.
    static FontFileWriter Grid(int count, float width, float height, const std::string& texture);

    // Leaves a chunk out ("WDHT", "UV" or "Txtr").
    FontFileWriter& Without(const std::string& chunk)
    {
        m_without = chunk;
        return *this;
    }
    // The "Txtr" chunk holds exactly these bytes (no NUL added): a name
    // without its terminator, or one longer than the reader takes.
    FontFileWriter& RawTexture(const std::string& bytes)
    {
        m_rawTexture = bytes;
        m_raw = true;
        return *this;
    }
    // The "UV" chunk holds this many glyphs only.
    FontFileWriter& ShortRectangles(int glyphs)
    {
        m_rectangles = glyphs;
        return *this;
    }

    size_t Count() const { return m_glyphs.size(); }
    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

private:
    std::vector<FontGlyph> m_glyphs;
    std::string m_texture;
    std::string m_without;
    std::string m_rawTexture;
    bool m_raw = false;
    int m_rectangles = -1;
};

} // namespace Tools
