/*
 * Answers the engine's camera queries from stored fields, computing only the vertical field of
 * view and giving an identity view matrix.
 */
#include "App/Game/MainCamera.h"

#include <cmath>

MainCamera::MainCamera() = default;

void MainCamera::GetViewport(int* left, int* top, int* right, int* bottom)
{
    *left = m_left;
    *top = m_top;
    *right = m_right;
    *bottom = m_bottom;
}

void MainCamera::GetClipPlanes(float* nearPlane, float* farPlane)
{
    *nearPlane = m_near;
    *farPlane = m_far;
}

void MainCamera::GetFieldOfView(float* horizontal)
{
    *horizontal = m_fieldOfView;
}

void MainCamera::GetVerticalFieldOfView(float* vertical)
{
    int width = m_right - m_left, height = m_bottom - m_top;
    // A viewport without area, as before the first SetViewport, would divide by zero. Otherwise
    // 1.047 at 640 x 480 gives 2 * atan(0.577 * 0.75), about 0.817.
    if (width <= 0 || height <= 0) {
        *vertical = m_fieldOfView;
        return;
    }
    *vertical = 2.0f * std::atan(std::tan(m_fieldOfView * 0.5f) * float(height) / float(width));
}

void MainCamera::GetWorldToCamera(Matrix* matrix)
{
    matrix->SetIdentity();
}
