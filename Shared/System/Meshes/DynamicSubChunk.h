#pragma once
// One "SUBC" of a dynamic mesh chunk: a texture entry, the bone map its
// vertices were remapped through, and a strip part and a list part in the
// chunk's index buffer.
#include <cstdint>

struct DynamicSubChunk {
    struct Part {
        int32_t indexCount = 0;
        int32_t minimumIndex = 0;
        // Maximum - minimum + 1.
        int32_t vertexRange = 0;
        int32_t startIndex = 0;
    };

    int32_t textureEntry = -1;
    int32_t boneMapCount = 0;
    // Engine memory (EngineAlloc), null for none.
    int16_t* boneMap = nullptr;
    Part strip;
    Part list;
};
