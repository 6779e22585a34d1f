#pragma once
// The effects' canvas of the running program: the platform engine object
// with its immediate-mode drawing, video memory and render-state cache, and
// the current fog state; the default material is the material manager's,
// bound with its first pass at time 0 (nothing while there is no manager).
#include "Shared/System/Effects/EffectCanvas.h"

class EngineEffectCanvas : public EffectCanvas {
public:
    TextureImage* GetRenderTarget() override;
    void SetRenderTarget(TextureImage* image) override;
    void ClearTarget() override;
    void CopyBackBuffer(TextureImage* image) override;
    void UseDefaultMaterial(uint32_t mode) override;
    void SetDrawMode(uint32_t mode) override;
    void DisableFog() override;
    void SetTexture(TextureImage* image) override;
    void SetAlphaBlend(bool on, int32_t preset) override;
    void SetDepthTest(bool on) override;
    void ModulateStageZero() override;
    void DrawScreenTriangles(int32_t count, const Vec3* points, const uint32_t* colours, const float* uvs) override;
    void DrawTexturedRectangle(float x, float y, float depth, float width, float height, float leftU, float topV,
                               float rightU, float bottomV, uint32_t colour) override;
};
