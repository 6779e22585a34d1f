/*
 * Turns each stage's packed word into Direct3D 9 fixed-function texture stage states. ApplyStages
 * walks the stages in order, and ApplyStageWord decodes the colour and alpha operations
 * separately. Device states persist between calls, so an operation code without a case leaves in
 * force whatever was set before.
 */
#include "Shared/System/Win32DX8/Render/RenderPass_DX9.h"

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

RenderPass_DX9::RenderPass_DX9(MaterialManager_DX9& manager)
    : RenderPass(manager)
    , m_dx9(manager)
{
}

uint32_t RenderPass_DX9::AddressMode(uint32_t code)
{
    static const uint32_t kModes[4] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR};
    // Only the low two bits count, so the index stays inside the table: code 5 becomes 1 and
    // clamps, while code 2 wraps just like 0.
    return kModes[code & 3];
}

void RenderPass_DX9::ApplyStageWord(IDirect3DDevice9* device, uint32_t stage, uint32_t word)
{
    const uint32_t colour = TextureStage::ColourOp(word);
    switch (colour) {
    case 0:
        // Disabling the colour operation ends the texture cascade, so later stages have no effect
        // either.
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        break;
    case 1:
    case 2:
        // Stage 0 has no earlier stage to combine with, so both codes show the texture alone;
        // SELECTARG1 ignores the second argument.
        if (stage == 0) {
            device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        } else {
            // Code 1 multiplies the texture by the result of the earlier stages; code 2 mixes the
            // two, weighted by that result's alpha.
            device->SetTextureStageState(stage, D3DTSS_COLOROP,
                                         colour == 1 ? D3DTOP_MODULATE : D3DTOP_BLENDCURRENTALPHA);
            device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        }
        break;
    case 3:
        // There is no special case for stage 0 here: its current colour is the diffuse colour, so
        // a texture value of 0.5 with diffuse 0.5 gives 0.5 after doubling.
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        break;
    case 6:
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        break;
    case 20:
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        break;
    default:
        break;
    }
    switch (TextureStage::AlphaOp(word)) {
    case 0:
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        break;
    case 1:
        // The texture's alpha replaces the alpha of the earlier stages instead of being multiplied
        // with it.
        device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        break;
    default:
        break;
    }
}

void RenderPass_DX9::ApplyStages()
{
    IDirect3DDevice9* device = m_dx9.Device();
    if (!device)
        return;
    // Stages from stageCount onwards are not touched and keep their earlier states.
    for (int32_t i = 0; i < stageCount; ++i) {
        ApplyStageWord(device, uint32_t(i), stages[i].word);
        CheckDXResult(device->SetTextureStageState(uint32_t(i), D3DTSS_TEXCOORDINDEX,
                                                   TextureStage::CoordinateSet(stages[i].word)),
                      __FILE__, __LINE__);
    }
}
