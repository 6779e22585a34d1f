#include "App/Game/GameTextDrawing.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Shell/Font.h"

GameTextDrawing::~GameTextDrawing()
{
    ReleaseTextures();
}

void GameTextDrawing::ReleaseTextures()
{
    auto* memory = dynamic_cast<Win32DX8_VRAM*>(m_engine.VideoMemory());
    for (auto& [name, image] : m_textures)
        if (memory)
            memory->ReleaseImage(&image);
    m_textures.clear();
}

TextureImage* GameTextDrawing::FontTexture(const Font& font)
{
    auto* memory = dynamic_cast<Win32DX8_VRAM*>(m_engine.VideoMemory());
    const char* name = font.GetTextureName();
    if (!memory || !name || !*name)
        return nullptr;
    auto [it, added] = m_textures.try_emplace(name);
    if (added) {
        it->second.name = it->first.c_str();
        memory->RegisterImage(&it->second);
    }
    return &it->second;
}

void GameTextDrawing::DrawScreenTriangles(const Font& font, const float* positions, const uint32_t* colours,
                                          const float* uvs, int32_t vertices, const TextViewport&)
{
    auto* draw = dynamic_cast<Win32DX8_Draw*>(m_engine.Drawing());
    if (!draw || vertices <= 0)
        return;
    constexpr int32_t kMost = TextQueue::kGlyphsPerBatch * 6;
    Vec3 points[kMost];
    if (vertices > kMost)
        vertices = kMost;
    for (int32_t i = 0; i < vertices; ++i)
        points[i] = Vec3{positions[2 * i], positions[2 * i + 1], 0.0f};
    draw->SetMode(kTextMode);
    draw->SetTexture(FontTexture(font));
    draw->DrawScreenTriangles(vertices, points, colours, uvs);
}
