#pragma once
// One linked effect program: a pass's vertex and pixel stages with the
// device's conventions added (the half-pixel shift after the vertex stage,
// the alpha test after the pixel stage), the globals' block and the layout
// its parameters are packed by.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Direct3D/EffectSource.h"
#include "Platform/OpenGL/EffectCompiler.h"

namespace Platform {

class GlEffectProgram {
public:
    // Compiles and links; Valid() is false with `error` set when it fails.
    GlEffectProgram(const EffectSource& source, const std::string& vertexEntry, const std::string& pixelEntry,
                    std::string* error);
    ~GlEffectProgram();
    GlEffectProgram(const GlEffectProgram&) = delete;
    GlEffectProgram& operator=(const GlEffectProgram&) = delete;

    bool Valid() const { return m_program != 0; }
    unsigned Program() const { return m_program; }
    // Packs the parameters (named in the source's order) into the block and sets the
    // convention uniforms. `halfPixel` is in clip units; an alpha function of
    // 0 tests nothing.
    void Upload(const std::vector<std::string>& names, const std::vector<std::vector<uint8_t>>& values, float halfPixelX,
                float halfPixelY, uint32_t alphaFunc, float alphaReference);

    // The packed block as last uploaded (for tests).
    const std::vector<uint8_t>& Block() const { return m_block; }
    const EffectBlockLayout& Layout() const { return m_layout; }

private:
    unsigned m_program = 0;
    unsigned m_buffer = 0;
    int m_halfPixel = -1;
    int m_alphaFunc = -1;
    int m_alphaReference = -1;
    EffectBlockLayout m_layout;
    std::vector<uint8_t> m_block;
    static constexpr size_t kRingBytes = 1u << 20;
    size_t m_alignment = 256;
    // The next free slice of the block's ring (0: the ring is yet to be made).
    size_t m_ringOffset = 0;
};

// Packs one parameter's bytes (D3DX's order: matrices by HLSL rows) into a
// block member. Exposed for the packing's tests.
void PackEffectParameter(const EffectBlockMember& member, const uint8_t* bytes, size_t size, uint8_t* block,
                         size_t blockSize);

} // namespace Platform
