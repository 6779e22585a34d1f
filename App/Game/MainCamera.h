#pragma once
// The application's main camera: the view the engine is given at the end of
// every frame, a field of view, near and far planes and a viewport, looking
// from the origin. The rendering subsystem's camera view replaces it.
#include "Engine/Win32DX8/EngineParts.h"

class MainCamera : public EngineCamera {
public:
    MainCamera();

    void SetFieldOfView(float horizontal) { m_fieldOfView = horizontal; }
    void SetClipPlanes(float nearPlane, float farPlane)
    {
        m_near = nearPlane;
        m_far = farPlane;
    }
    void SetViewport(int left, int top, int right, int bottom)
    {
        m_left = left;
        m_top = top;
        m_right = right;
        m_bottom = bottom;
    }

    void GetViewport(int* left, int* top, int* right, int* bottom) override;
    void GetClipPlanes(float* nearPlane, float* farPlane) override;
    void GetFieldOfView(float* horizontal) override;
    // From the horizontal one and the viewport's shape.
    void GetVerticalFieldOfView(float* vertical) override;
    void GetWorldToCamera(Matrix* matrix) override;

private:
    float m_fieldOfView = 1.047f;
    float m_near = 0.25f;
    float m_far = 5000.0f;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};
