#pragma once
// The draw call of the game's texts: each batch of glyph triangles, in screen
// pixels, through the engine's immediate drawing. The text layer has made the
// mode, the camera and the font's texture current before it.
#include "Game/Shell/Screen/TextQueue.h"

class Win32DX8_Engine;

class GameTextDrawing : public TextDrawing {
public:
    explicit GameTextDrawing(Win32DX8_Engine& engine) : m_engine(engine) {}

    void DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours, const float* uvs) override;

private:
    Win32DX8_Engine& m_engine;
};
