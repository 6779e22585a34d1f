/*
 * Passes a batch of text triangles to the engine's immediate drawing, and skips the batch when the
 * engine has no Win32DX8_Draw.
 */
#include "App/Game/GameTextDrawing.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

void GameTextDrawing::DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours,
                                          const float* uvs)
{
    if (auto* draw = dynamic_cast<Win32DX8_Draw*>(m_engine.Drawing()))
        draw->DrawScreenTriangles(vertices, points, colours, uvs);
}
