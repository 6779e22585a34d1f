#pragma once
// A colour as three floats with its packed 32-bit form (alpha in the top
// byte).
#include <cstdint>

struct ColorRGB {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    uint32_t packed = 0xFFFFFFFFu;

    void SetWhite()
    {
        r = g = b = 1.0f;
        packed = 0xFFFFFFFFu;
    }
};
