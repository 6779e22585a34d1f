/*
 * Reduces the device's fixed-function state to two 64-bit words that can be compared and hashed.
 * From reads the device and writes through the three setters, and Stage unpacks what SetStage
 * packed. State that cannot affect the drawing is stored as zero, so that devices differing only
 * in it share a key.
 */
#include "Platform/OpenGL/FixedFunctionKey.h"

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

namespace {

// The sum of the field widths in PackStage: 3+2+2+3+2+2+3+2.
constexpr int kStageBits = 19;

// The masks keep an oversized value from spilling into its neighbour. Colour operation 3 with
// arguments 2 and 1 gives 3 + 16 + 32 = 51. The layout must match UnpackStage.
uint64_t PackStage(const StageKey& s)
{
    return uint64_t(s.colourOp & 7) | (uint64_t(s.colourArg1 & 3) << 3) | (uint64_t(s.colourArg2 & 3) << 5) |
           (uint64_t(s.alphaOp & 7) << 7) | (uint64_t(s.alphaArg1 & 3) << 10) | (uint64_t(s.alphaArg2 & 3) << 12) |
           (uint64_t(s.texCoord & 7) << 14) | (uint64_t(uint8_t(s.kind) & 3) << 17);
}

// Masks each field itself, so the bits of a following stage may still be present above the 19.
StageKey UnpackStage(uint64_t v)
{
    StageKey s;
    s.colourOp = uint8_t(v & 7);
    s.colourArg1 = uint8_t((v >> 3) & 3);
    s.colourArg2 = uint8_t((v >> 5) & 3);
    s.alphaOp = uint8_t((v >> 7) & 7);
    s.alphaArg1 = uint8_t((v >> 10) & 3);
    s.alphaArg2 = uint8_t((v >> 12) & 3);
    s.texCoord = uint8_t((v >> 14) & 7);
    s.kind = TextureKind((v >> 17) & 3);
    return s;
}

// Stages 0 and 1 sit in the low word after the 12 bits of common state,
// stages 2 and 3 in the high word.
int Shift(int stage)
{
    // Stage 1 starts at bit 31 and ends at bit 49 of the low word; stage 3 starts at bit 19 of the
    // high word.
    return stage < 2 ? 12 + stage * kStageBits : (stage - 2) * kStageBits;
}

} // namespace

uint8_t OperationIndex(DWORD op)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return 1;
    case D3DTOP_SELECTARG2:
        return 2;
    case D3DTOP_MODULATE:
        return 3;
    case D3DTOP_MODULATE2X:
        return 4;
    case D3DTOP_BLENDCURRENTALPHA:
        return 5;
    case D3DTOP_SUBTRACT:
        return 6;
    // D3DTOP_DISABLE and operations without an index both give 0, which ends the chain when it is
    // the colour operation.
    default:
        return 0;
    }
}

StageKey FixedFunctionKey::Stage(int stage) const
{
    uint64_t word = stage < 2 ? m_low : m_high;
    return UnpackStage(word >> Shift(stage));
}

void FixedFunctionKey::SetLayout(bool transformed, bool diffuse, bool lighting)
{
    m_low = (m_low & ~uint64_t(7)) | uint64_t(transformed) | (uint64_t(diffuse) << 1) | (uint64_t(lighting) << 2);
}

void FixedFunctionKey::SetAlphaTest(bool enabled, DWORD func)
{
    // Clears bits 3 to 7 and writes them anew; an enabled test with function 5 gives 8 + 80 = 88.
    // The function counts as 0 while the test is off, so a leftover value does not make a
    // different key.
    m_low = (m_low & ~uint64_t(0xF8)) | (uint64_t(enabled) << 3) | (uint64_t(enabled ? func & 15 : 0) << 4);
}

void FixedFunctionKey::SetStage(int stage, const StageKey& key)
{
    uint64_t& word = stage < 2 ? m_low : m_high;
    uint64_t mask = ((uint64_t(1) << kStageBits) - 1) << Shift(stage);
    // Clears the stage's 19 bits before writing, so setting a stage twice replaces it and leaves
    // the others alone.
    word = (word & ~mask) | (PackStage(key) << Shift(stage));
}

FixedFunctionKey FixedFunctionKey::From(const ShadowDevice& device)
{
    FixedFunctionKey key;
    const VertexLayout* layout = device.Layout();
    bool transformed = layout && layout->transformed;
    // Without a layout these flags are all false. Vertices that come already transformed are not
    // lit, so the lighting state is ignored for them.
    key.SetLayout(transformed, layout && layout->Find(D3DDECLUSAGE_COLOR),
                  !transformed && device.RenderStateValue(D3DRS_LIGHTING));
    key.SetAlphaTest(device.RenderStateValue(D3DRS_ALPHATESTENABLE) != 0, device.RenderStateValue(D3DRS_ALPHAFUNC));
    // Stages after the break keep the zeros the key started with, whatever the device still holds
    // for them.
    for (int s = 0; s < kStages; ++s) {
        StageKey stage;
        stage.colourOp = OperationIndex(device.StageState(DWORD(s), D3DTSS_COLOROP));
        // The chain ends at the first disabled colour operation.
        if (!stage.colourOp)
            break;
        stage.colourArg1 = uint8_t(device.StageState(DWORD(s), D3DTSS_COLORARG1) & 3);
        stage.colourArg2 = uint8_t(device.StageState(DWORD(s), D3DTSS_COLORARG2) & 3);
        stage.alphaOp = OperationIndex(device.StageState(DWORD(s), D3DTSS_ALPHAOP));
        if (stage.alphaOp) {
            stage.alphaArg1 = uint8_t(device.StageState(DWORD(s), D3DTSS_ALPHAARG1) & 3);
            stage.alphaArg2 = uint8_t(device.StageState(DWORD(s), D3DTSS_ALPHAARG2) & 3);
        }
        // Arguments an operation does not read do not count.
        auto drop = [](uint8_t op, uint8_t& arg1, uint8_t& arg2) {
            // Selecting argument 1 clears argument 2 and the other way round; operations that read
            // both keep both.
            if (op == 1)
                arg2 = 0;
            else if (op == 2)
                arg1 = 0;
        };
        drop(stage.colourOp, stage.colourArg1, stage.colourArg2);
        drop(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
        stage.texCoord = uint8_t(device.StageState(DWORD(s), D3DTSS_TEXCOORDINDEX) & 7);
        IDirect3DBaseTexture9* texture = device.Texture(DWORD(s));
        stage.kind = !texture                                         ? TextureKind::Absent
                     : texture->GetType() == D3DRTYPE_VOLUMETEXTURE ? TextureKind::Volume
                                                                    : TextureKind::Flat;
        key.SetStage(s, stage);
    }
    return key;
}

} // namespace Platform
