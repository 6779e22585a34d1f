#pragma once
// The world's visual services in the game: the mesh and animation
// operations of the mesh instances, and the blob shadow drawn through the
// engine's immediate-mode drawing.
#include "Shared/System/Meshes/MeshVisualServices.h"

class Win32DX8_Engine;

class GameVisualServices : public MeshVisualServices {
public:
    explicit GameVisualServices(Win32DX8_Engine& engine) : m_engine(engine) {}

    // Two blended triangles of the four corners with the texture (a
    // TextureImage), depth tested.
    void DrawShadowQuad(void* texture, const Vec3* corners) override;
    // The same with the textures of the material's first pass.
    void DrawShadowTriangles(int32_t materialIndex, const Vec3* corners) override;

private:
    void DrawCorners(const Vec3* corners);

    Win32DX8_Engine& m_engine;
};
