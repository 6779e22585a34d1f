/*
 * Draws blob shadows as two triangles in world space. Both public methods end in DrawCorners,
 * which takes six vertices already in triangle order; they differ in where the texture comes from.
 * The quad binds its own and unbinds it afterwards, while the triangle form lets the material
 * manager set it.
 */
#include "App/Game/GameVisualServices.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/MaterialManager.h"

namespace {

// World triangles, solid, textured, blended, depth tested, unlit.
constexpr uint32_t kShadowMode = 0x5533335;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

void GameVisualServices::DrawCorners(const Vec3* corners)
{
    // The cast gives null when the engine holds another kind of drawing part, such as
    // ScreenRectangleDrawing; no shadow is drawn then.
    auto* drawing = dynamic_cast<Win32DX8_Draw*>(m_engine.Drawing());
    if (!drawing || !corners)
        return;
    const uint32_t colours[6] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
    const float uvs[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    drawing->SetMatrices(nullptr);
    drawing->SetMode(kShadowMode);
    drawing->DrawTriangles(6, corners, colours, uvs, nullptr);
}

void GameVisualServices::DrawShadowQuad(void* texture, const Vec3* corners)
{
    auto* drawing = dynamic_cast<Win32DX8_Draw*>(m_engine.Drawing());
    if (!drawing || !corners)
        return;
    // Triangles 0-1-2 and 0-2-3 share the diagonal 0-2. The order must match the uvs in
    // DrawCorners, where corner 3 gets (0, 1).
    const Vec3 triangles[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    drawing->SetTexture(static_cast<TextureImage*>(texture));
    DrawCorners(triangles);
    drawing->SetTexture(nullptr);
}

void GameVisualServices::DrawShadowTriangles(int32_t materialIndex, const Vec3* corners)
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials || !materials->GetMaterial(materialIndex))
        return;
    materials->SetMaterialParams(materialIndex, 0, 0.0f, nullptr);
    DrawCorners(corners);
}
