#pragma once
// One texture stage of a render pass: its texture slot, coordinate scales,
// scrolling animation and the packed stage word that the drawing code turns
// into device states.
#include <cstdint>

#include "Shared/System/TextureAnimation.h"

class Iff;
class MaterialManager;

struct TextureStage {
    // Stage word fields.
    static constexpr uint32_t kDefaultWord = 0x220000;
    static uint32_t ColourOp(uint32_t word) { return word & 0x3F; }
    static uint32_t AlphaOp(uint32_t word) { return (word >> 6) & 0x3; }
    static uint32_t AddressU(uint32_t word) { return (word >> 8) & 0xF; }
    static uint32_t AddressV(uint32_t word) { return (word >> 12) & 0xF; }
    static uint32_t ChunkIndex(uint32_t word) { return (word >> 24) & 0xF; }
    static uint32_t CoordinateSet(uint32_t word) { return word >> 28; }

    // Reads the index-th "TXST" chunk (nothing for -1) and takes a reference
    // on the texture it names. `table` maps the file's texture indices to
    // texture slots (-1 entries take the default texture).
    void Load(MaterialManager& manager, Iff& file, int32_t index, int32_t tableCount, const int32_t* table);
    bool operator==(const TextureStage& other) const;

    int32_t texture = -1;
    float factor = 1.0f;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    TextureAnimation animation;
    uint32_t word = kDefaultWord;
};
