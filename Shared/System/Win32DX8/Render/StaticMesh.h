#pragma once
// Draws a static mesh resource: walks its octree against the engine's
// camera, hands every visible chunk to the material manager's draw list
// grouped by texture entry and queues the translucent sets with the
// translucent sorter. Its parts are the mesh's texture entries (material
// slots): shown, hidden, faded and marked through their materials, or by
// group through the chunks' and sets' visibility counters.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Shared/System/Meshes/SimpleMesh.h"

class IUnknown;
class StaticMeshRsrc;

class StaticMesh : public SimpleMesh {
public:
    // Material flags the parts use.
    static constexpr uint32_t kTranslucent = 0x40;
    static constexpr uint32_t kMarked = 0x20;
    // Render flags: both bits switch lighting off; blend and depth pairs.
    static constexpr uint32_t kUnlitFlags = 0x30000000u;
    static constexpr uint32_t kBlendFlags = 0x3000u;
    static constexpr uint32_t kDepthFlags = 0x30000u;

    explicit StaticMesh(StaticMeshRsrc* resource);
    ~StaticMesh() override;

    void Render(const Matrix& world, uint32_t flags) override;
    int32_t GetPartMaterial(int32_t part) override;
    int32_t GetPartCount() override;
    void ShowParts(int32_t count, const int32_t* groups) override;
    void HideParts(int32_t count, const int32_t* groups) override;
    // Keeps the value as the entry's alpha, then shows or hides the chain.
    void SetPartAlpha(int32_t part, float value) override;
    int32_t GetMarkedPartCount() override;
    // The value marked on the n-th marked entry's material; null when there
    // are fewer.
    void* GetMarkedPart(int32_t n) override;
    void MarkPart(int32_t part, void* value) override;
    // Every chunk draws with that material, or its own entry's with -1.
    void SetMaterialOverride(int32_t material) override;

    StaticMeshRsrc* GetResource() const;
    // 0 when the part's material is missing or not shown; else binds its
    // textures with the part's controller: 1. A negative part or slot binds
    // the default material: 1.
    int32_t PrepareEntry(int32_t part);

    // The lighting block of this frame: three matrices from the frame
    // scratch, taken by the first chunk drawn. Null when none was taken.
    const Matrix* TakeLightingBlock();
    bool LightingBlockTaken() const { return m_lightingTaken; }

private:
    void AddToGroups(int32_t count, const int32_t* groups, int32_t step);

    // Held for the record's layout; no drawing uses them yet.
    [[maybe_unused]] float m_spareValues[3] = {-1.0f, -1.0f, -1.0f};
    Vector<int16_t> m_spareIndices;
    Vector<int32_t> m_spareList;
    IUnknown* m_deviceObjects[2] = {nullptr, nullptr};
    Matrix* m_lightingBlock = nullptr;
    int16_t m_lightingWord = -1;
    bool m_lightingTaken = false;
};
