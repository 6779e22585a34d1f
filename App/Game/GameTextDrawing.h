#pragma once
// The game's texts drawn through the immediate-mode drawing: each batch of
// glyph triangles is drawn in screen pixels, blended, without depth test,
// with the font's texture, which video memory loads from the font's texture
// file on first use. Glyphs outside the clip rectangle are already left out
// by the font.
#include <map>
#include <string>

#include "Game/Shell/TextQueue.h"
#include "Shared/System/TextureImage.h"

class Win32DX8_Engine;

class GameTextDrawing : public TextDrawing {
public:
    // Screen triangles, solid, textured, blended, no depth test, unlit.
    static constexpr uint32_t kTextMode = 0x5553333;

    explicit GameTextDrawing(Win32DX8_Engine& engine) : m_engine(engine) {}
    ~GameTextDrawing() override;
    GameTextDrawing(const GameTextDrawing&) = delete;
    GameTextDrawing& operator=(const GameTextDrawing&) = delete;

    void DrawScreenTriangles(const Font& font, const float* positions, const uint32_t* colours, const float* uvs,
                             int32_t vertices, const TextViewport& viewport) override;
    // Gives the fonts' textures back to video memory (before it is cleared).
    void ReleaseTextures();

private:
    TextureImage* FontTexture(const Font& font);

    Win32DX8_Engine& m_engine;
    // By texture file name; the image names point into the keys.
    std::map<std::string, TextureImage> m_textures;
};
