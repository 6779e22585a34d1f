#pragma once
// The Direct3D 9 translucent sorter: the sorted triangles are drawn in runs
// of like triangles (same material, matrix and alpha, at most a batch) from
// per-frame scratch through the shader effect of their material's first
// pass; a material without an effect draws nothing. Made with the render
// managers; a frame whose scratch holds no batch draws no translucency and
// says so once.
#include <cstddef>
#include <cstdint>

#include "Shared/System/AlphaManager.h"

class IDirect3DDevice9;
class MaterialManager_DX9;
class Win32DX8_Engine;

class AlphaManager_DX9 : public AlphaManager {
public:
    // A vertex: position, normal, ARGB colour, two texture pairs (the
    // effects' vertex format 3).
    static constexpr uint32_t kVertexBytes = 44;
    static constexpr uint32_t kTriangleBytes = 3 * kVertexBytes;
    static constexpr int32_t kDeclaration = 3;
    static constexpr size_t kMaxBatchBytes = 8448;
    static constexpr const char* kNoScratchMessage =
        "AlphaManager_DX9: no scratch for a batch: translucent triangles not drawn this frame\n";

    AlphaManager_DX9(Win32DX8_Engine* engine, MaterialManager_DX9* materials);
    ~AlphaManager_DX9() override;

    // Takes the engine's current device with a reference of its own.
    int32_t InitDeviceObjects();
    void Draw(const Matrix& view) override;

    int32_t DrawsLastFrame() const { return m_draws; }
    IDirect3DDevice9* Device() const { return m_device; }

private:
    // Writes the run's vertices into `out`.
    void WriteRun(int32_t first, int32_t count, uint8_t* out) const;

    int32_t m_draws = 0;
    Win32DX8_Engine* m_engine;
    MaterialManager_DX9* m_materials;
    IDirect3DDevice9* m_device = nullptr;
};
