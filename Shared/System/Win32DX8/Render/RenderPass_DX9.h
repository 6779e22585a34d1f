#pragma once
// The Direct3D 9 render pass: its stage words become the fixed-function
// colour and alpha operations and texture coordinate indices.
#include <cstdint>

#include "Shared/System/RenderPass.h"

class MaterialManager_DX9;
class IDirect3DDevice9;

class RenderPass_DX9 : public RenderPass {
public:
    explicit RenderPass_DX9(MaterialManager_DX9& manager);

    void ApplyStages() override;

    // The device states of one stage word on stage `stage`.
    static void ApplyStageWord(IDirect3DDevice9* device, uint32_t stage, uint32_t word);
    // Wrap, clamp, wrap, mirror: the address modes of the stage word's codes.
    static uint32_t AddressMode(uint32_t code);

private:
    MaterialManager_DX9& m_dx9;
};
