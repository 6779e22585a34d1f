#pragma once
// The texture frame grids: a texture holds 1, 4, 16, 64 or 256 frames in a
// square grid of side 1, 2, 4, 8 or 16, run left to right, then top to
// bottom. Each table holds {umin, vmin, umax, vmax} of every frame.
#include <cstdint>

struct FrameRect {
    float uMin;
    float vMin;
    float uMax;
    float vMax;
};

// The table of a grid side (1, 2, 4, 8 or 16); null for any other side.
const FrameRect* GetFrameTable(int32_t side);
