/*
 * Clamps three floats in place; a NaN fails the first comparison and becomes 0.
 */
#include "Game/Shell/ClampRgb01.h"

void ClampRgb01(float* rgb)
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = rgb[i] > 0.0f ? (rgb[i] < 1.0f ? rgb[i] : 1.0f) : 0.0f;
}
