#pragma once
// The water warp as the program makes it: capture only counts (the render
// target is never redirected), and Render, when on or with cameras
// attached, moves the points once, copies the back buffer into the shared
// effect target and draws the grid over the whole target, or over the
// viewport of every attached camera the filter accepts.
#include "Shared/System/Effects/WaterWarpFullscreenEffect.h"

class WaterWarpFullscreenEffect_DX9 : public WaterWarpFullscreenEffect {
public:
    static constexpr uint32_t kDrawMode = 0x5333333;

    void BeginCapture() override;
    void EndCapture() override;
    void Render() override;

    int32_t GetCaptureCount() const { return m_captureCount; }

private:
    void DrawGrid(float uMin, float vMin, float uMax, float vMax, float w, float h, float x, float y);
};

WaterWarpFullscreenEffect* CreateWaterWarpFullscreenEffect();
