#pragma once
// One trail kind from the swoosh file: its cross-section, sizes, times,
// colours and texture animation. The particle loader fills in the texture
// frame count and first slot when a particle definition names it.
#include <cstdint>

#include "Engine/Core/Text/String.h"

struct SwooshDefinition {
    static constexpr int kColours = 8;
    static constexpr int kBitsetWords = 2;

    SwooshDefinition();

    // Whether SHAPE and VERTS are a pair the trails can draw: a closed tube
    // of 3 to 7 points or flat ribbons of 2, 4, 6 or 8.
    bool HasDrawableShape() const;
    // Fills the colour channels from the two colour arrays.
    void SplitColours();

    String name;
    int32_t verts = 3;
    String textureName;
    float sizeStart = 1.0f;
    float sizeEnd = 1.0f;
    float startAlphaAll = 255.0f;
    int32_t fadeAll = 0;
    float timeFadeAll = 1.0f;
    float timeEndAll = 1.0f;
    float timeEndSegment = 1.0f;
    float timeFadeSegment = 0.7f;
    float textureWidth = 1.0f;
    float tiles = 1.0f;
    uint32_t sideColourStart[kColours] = { 255 };
    uint32_t sideColourEnd[kColours] = { 255 };
    int32_t useRotate = 0;
    int32_t useScale = 0;
    int32_t useColour = 0;
    int32_t useVertexAlpha = 0;
    int32_t shape = 0;
    int32_t playType = 0;
    int32_t type = 0;
    int32_t textureType = 0;
    int32_t textureBlendType = 1;
    float textureFps = 60.0f;
    float sampleFps = 20.0f;
    int32_t useSplines = 0;
    int32_t alignScreen = 1;
    int32_t swipeType = 0;
    String hotPointName;
    uint32_t textureBitset[kBitsetWords] = { 0, 0 };

    // Set by the particle loader.
    int32_t textureCount = 0;
    int32_t firstTexture = 0;
    // Blue, green, red and alpha of each colour entry, 0 to 255.
    float startChannels[kColours][4] = {};
    float endChannels[kColours][4] = {};
    // False for a SHAPE and VERTS pair the trails cannot draw: such a
    // definition is kept, and its trails draw nothing.
    bool drawable = true;
};
