/*
 * Collects glyphs and a texture name and serialises them as one IFF form, with the chunks in the
 * order WDHT, UV, Txtr. The setters for broken fonts just record what to spoil; Build applies it
 * without changing the writer, so it can be called repeatedly.
 */
#include "tools/FontFileWriter.h"

#include <fstream>

#include "tools/IffWriter.h"

namespace Tools {

FontFileWriter FontFileWriter::Grid(int count, float width, float height, const std::string& texture)
{
    FontFileWriter writer;
    writer.Texture(texture);
    for (int i = 0; i < count; ++i) {
        // The remainder picks the column and the quotient the row: glyph 18 gets u = 2/16 and v =
        // 1/16. From glyph 256 on, v lies outside the grid.
        float u = float(i % 16) / 16.0f, v = float(i / 16) / 16.0f;
        writer.Glyph({width, height, u, v, u + 1.0f / 16.0f, v + 1.0f / 16.0f});
    }
    return writer;
}

std::vector<uint8_t> FontFileWriter::Build() const
{
    IffWriter w;
    w.BeginForm("Font");
    if (m_without != "WDHT") {
        w.BeginChunk("WDHT");
        for (const FontGlyph& g : m_glyphs) {
            w.F32(g.width);
            w.F32(g.height);
        }
        w.EndChunk();
    }
    if (m_without != "UV") {
        w.BeginChunk("UV");
        // A negative count means all glyphs; one above the glyph count is capped by the loop.
        size_t rectangles = m_rectangles < 0 ? m_glyphs.size() : size_t(m_rectangles);
        for (size_t i = 0; i < rectangles && i < m_glyphs.size(); ++i) {
            w.F32(m_glyphs[i].left);
            w.F32(m_glyphs[i].top);
            w.F32(m_glyphs[i].right);
            w.F32(m_glyphs[i].bottom);
        }
        w.EndChunk();
    }
    if (m_without != "Txtr") {
        w.BeginChunk("Txtr");
        if (m_raw)
            w.Bytes(std::vector<uint8_t>(m_rawTexture.begin(), m_rawTexture.end()));
        else
            w.Text(m_texture);
        w.EndChunk();
    }
    w.EndForm();
    return w.Build();
}

bool FontFileWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace Tools
