#pragma once
// What the full-screen effects draw through: the engine's render target and
// back-buffer copy, the immediate-mode drawing, the render-state cache, the
// fog state and the material manager's default material. The program's
// canvas is the engine's (EngineEffectCanvas); tests install their own.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class TextureImage;

class EffectCanvas {
public:
    virtual ~EffectCanvas() = default;

    virtual TextureImage* GetRenderTarget() = 0;
    virtual void SetRenderTarget(TextureImage* image) = 0;
    // Colour, depth and stencil of the current target.
    virtual void ClearTarget() = 0;
    // The whole back buffer, scaled, into the image.
    virtual void CopyBackBuffer(TextureImage* image) = 0;

    // The material manager's per-material parameters with its default
    // material; `mode` 0 leaves the drawing mode alone.
    virtual void UseDefaultMaterial(uint32_t mode) = 0;
    virtual void SetDrawMode(uint32_t mode) = 0;
    virtual void DisableFog() = 0;
    virtual void SetTexture(TextureImage* image) = 0;
    // Through the render-state cache: blending on with a preset, or off.
    virtual void SetAlphaBlend(bool on, int32_t preset) = 0;
    virtual void SetDepthTest(bool on) = 0;
    // Stage 0: colour = texture x diffuse, no alpha operation.
    virtual void ModulateStageZero() = 0;
    // Colours are bytes red, green, blue, alpha; uvs two floats a vertex.
    virtual void DrawScreenTriangles(int32_t count, const Vec3* points, const uint32_t* colours, const float* uvs) = 0;
    virtual void DrawTexturedRectangle(float x, float y, float depth, float width, float height, float leftU,
                                       float topV, float rightU, float bottomV, uint32_t colour) = 0;

    // The installed canvas, else the engine's.
    static EffectCanvas& Current();
    // Null goes back to the engine's.
    static void Install(EffectCanvas* canvas);
};
