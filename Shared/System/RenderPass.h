#pragma once
// One render pass of a material: its texture stages, the registry keys of
// its states and the key of the shader effect that draws it.
#include <cstdint>

#include "Shared/System/TextureStage.h"

class Iff;
class MaterialManager;

class RenderPass {
public:
    // The fixed arrays of the file format: more stages are cut.
    static constexpr int32_t kMaxStages = 4;

    explicit RenderPass(MaterialManager& manager)
        : m_manager(manager)
    {
    }
    // Releases one texture reference per stage with a texture and the
    // registry records B and C.
    virtual ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // Reads the index-th "RNST" chunk and its stages. A missing chunk leaves
    // the pass with its defaults.
    virtual void Load(Iff& file, int32_t index, int32_t tableCount, const int32_t* table, int32_t vertexKind);
    // The device states of the stages (the platform class).
    virtual void ApplyStages() {}
    virtual bool Equals(const RenderPass& other) const;

    // Grows the stage array to n stages (new ones with defaults).
    void Resize(int32_t n);

    int16_t keyA = -1;
    int16_t keyC = -1;
    int16_t keyB = -1;
    int16_t stageCount = 0;
    TextureStage* stages = nullptr;
    uint32_t effectKey[2] = {0, 0};

protected:
    MaterialManager& m_manager;
};
