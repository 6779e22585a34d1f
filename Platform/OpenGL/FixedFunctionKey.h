#pragma once
// The fixed-function state one generated program draws, packed: the vertex
// layout, the alpha test and, for stages 0-3, the colour and alpha
// operations with their arguments, the texture coordinate set and the kind
// of texture bound. A pure function of the device's state.
#include <cstddef>
#include <cstdint>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

class ShadowDevice;

enum class TextureKind : uint8_t { Absent = 0, Flat = 1, Volume = 2 };

struct StageKey {
    uint8_t colourOp = 0; // 0 disable, 1 select 1, 2 select 2, 3 modulate, 4 modulate 2x, 5 blend current alpha
    uint8_t colourArg1 = 0; // D3DTA_ value 0-3
    uint8_t colourArg2 = 0;
    uint8_t alphaOp = 0;
    uint8_t alphaArg1 = 0;
    uint8_t alphaArg2 = 0;
    uint8_t texCoord = 0; // 0-7
    TextureKind kind = TextureKind::Absent;
};

class FixedFunctionKey {
public:
    static constexpr int kStages = 4;

    static FixedFunctionKey From(const ShadowDevice& device);

    bool Transformed() const { return m_low & 1; }
    bool Diffuse() const { return (m_low >> 1) & 1; }
    bool Lighting() const { return (m_low >> 2) & 1; }
    bool AlphaTest() const { return (m_low >> 3) & 1; }
    DWORD AlphaFunc() const { return DWORD((m_low >> 4) & 15); }
    StageKey Stage(int stage) const;

    bool operator==(const FixedFunctionKey& o) const { return m_low == o.m_low && m_high == o.m_high; }
    size_t Hash() const { return size_t(m_low * 0x9E3779B97F4A7C15ull ^ m_high); }

    // For building keys by hand (tests).
    void SetLayout(bool transformed, bool diffuse, bool lighting);
    void SetAlphaTest(bool enabled, DWORD func);
    void SetStage(int stage, const StageKey& key);

private:
    uint64_t m_low = 0;
    uint64_t m_high = 0;
};

struct FixedFunctionKeyHash {
    size_t operator()(const FixedFunctionKey& k) const { return k.Hash(); }
};

// The index of a texture operation in the key (0 for one never drawn).
uint8_t OperationIndex(DWORD op);

} // namespace Platform
