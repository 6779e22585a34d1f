/*
 * Builds every turned copy of the captured scene in arrays on the stack, two triangles to a copy,
 * and hands them over in a single draw call.
 */
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"

#include <cmath>
#include <new>

#include "Shared/System/Effects/EffectCanvas.h"

void RadialBlurFullscreenEffect::Render()
{
    if (!IsOn() || !m_savedTarget)
        return;
    int32_t w = 0, h = 0;
    TargetSize(m_savedTarget, &w, &h);
    const uint32_t colour = PackColour(m_red, m_green, m_blue, kCopyAlpha);
    EffectCanvas& canvas = EffectCanvas::Current();
    canvas.UseDefaultMaterial(0);
    canvas.DisableFog();
    canvas.SetTexture(GetSharedEffectTarget());
    canvas.SetDrawMode(kDrawMode);
    // Follows the draw mode so that this blend choice is the one in force for the draw.
    canvas.SetAlphaBlend(true, 3);

    // Corners are measured from the centre so that the rotation turns about it; the centre is
    // added back when the point is stored.
    const float halfW = float(w / 2);
    const float halfH = float(h / 2);
    const float corners[6][2] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH},
                                 {halfW, halfH},   {-halfW, halfH}, {-halfW, -halfH}};
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    Vec3 points[kVertices];
    uint32_t colours[kVertices];
    float uvs[kVertices * 2];
    for (int32_t i = 0; i < kLayers; ++i) {
        // Degrees to radians: copy 0 stands at -3, copy 4 at 0 (unturned) and copy 7 at 2.25.
        const float theta = (0.75f * float(i) - 3.0f) * 0.017453292f;
        const float c = std::cos(theta), s = std::sin(theta);
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t n = i * 6 + k;
            const float x = corners[k][0], y = corners[k][1];
            points[n] = Vec3{x * c - y * s + float(w) * 0.5f, x * s + y * c + float(h) * 0.5f, 0.0f};
            colours[n] = colour;
            uvs[n * 2] = uv[k][0];
            uvs[n * 2 + 1] = uv[k][1];
        }
    }
    canvas.DrawScreenTriangles(kVertices, points, colours, uvs);
}

RadialBlurFullscreenEffect* CreateRadialBlurFullscreenEffect()
{
    return new (std::nothrow) RadialBlurFullscreenEffect;
}
