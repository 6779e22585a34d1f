/*
 * Warps the finished picture: Render moves the points, copies the back buffer into the shared
 * effect target and has DrawGrid paint it back, either once over everything or once for each
 * accepted camera. The copy is taken before any drawing, so every camera's grid samples the
 * unwarped picture.
 */
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"

#include <new>

#include "Engine/Core/Managers/ManagerFilter.h"
#include "Shared/System/Effects/CaptureFullscreenEffect.h"
#include "Shared/System/Effects/EffectCanvas.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"

void WaterWarpFullscreenEffect_DX9::BeginCapture()
{
    if (IsOn())
        ++m_captureCount;
}

void WaterWarpFullscreenEffect_DX9::EndCapture()
{
    // The test for zero keeps the count from going negative when the effect was switched on
    // between a begin and its end.
    if (IsOn() && m_captureCount > 0)
        --m_captureCount;
}

void WaterWarpFullscreenEffect_DX9::Render()
{
    const PtrVector<void>& cameras = GetObjects();
    if (!IsOn() && cameras.Count() == 0)
        return;
    // Stays outside the camera loop so that more cameras do not speed up the motion; without a
    // game the points hold still.
    UpdatePoints(g_game ? g_game->GetFrameTime() : 0.0f);
    EffectCanvas& canvas = EffectCanvas::Current();
    TextureImage* target = canvas.GetRenderTarget();
    canvas.CopyBackBuffer(GetSharedEffectTarget());
    int32_t width = 0, height = 0;
    CaptureFullscreenEffect::TargetSize(target, &width, &height);
    if (cameras.Count() == 0) {
        DrawGrid(0.0f, 0.0f, 1.0f, 1.0f, float(width), float(height), 0.0f, 0.0f);
        return;
    }
    // Only the camera path divides by the size, so the check comes after the full-target draw.
    if (width <= 0 || height <= 0)
        return;
    for (void* object : cameras) {
        if (!object || (GetFilter() && !GetFilter()->Accepts(object)))
            continue;
        Camera* camera = static_cast<Camera*>(object);
        camera->UpdateWorldTransform();
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        camera->GetView()->GetViewport(&left, &top, &right, &bottom);
        // On an 800 x 600 target a viewport of (400, 0)-(800, 300) samples (0.5, 0)-(1, 0.5) and
        // draws 400 x 300 pixels at (400, 0).
        DrawGrid(float(left) / float(width), float(top) / float(height), float(right) / float(width),
                 float(bottom) / float(height), float(right - left), float(bottom - top), float(left), float(top));
    }
}

void WaterWarpFullscreenEffect_DX9::DrawGrid(float uMin, float vMin, float uMax, float vMax, float w, float h, float x,
                                             float y)
{
    EffectCanvas& canvas = EffectCanvas::Current();
    canvas.UseDefaultMaterial(0);
    canvas.SetDrawMode(kDrawMode);
    canvas.DisableFog();
    canvas.SetTexture(GetSharedEffectTarget());
    canvas.SetAlphaBlend(false, -1);
    canvas.SetDepthTest(false);
    BuildGrid(uMin, vMin, uMax, vMax, w, h, x, y);
    canvas.ModulateStageZero();
    canvas.DrawScreenTriangles(kVertices, m_trianglePositions, m_triangleColours, m_triangleUVs);
    canvas.SetDepthTest(true);
}

WaterWarpFullscreenEffect* CreateWaterWarpFullscreenEffect()
{
    return new (std::nothrow) WaterWarpFullscreenEffect_DX9;
}
