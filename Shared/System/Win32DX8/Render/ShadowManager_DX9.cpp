/*
 * Runs the shadow pass between Begin and End, each of which resets the render states, and computes
 * the matrix that takes positions to shadow map pixels. InitDeviceObjects must have taken the
 * device first, since without one there is no scene and the matrix comes out zero. The target
 * calls keep two flags that tell whether the map's contents still count.
 */
#include "Shared/System/Win32DX8/Render/ShadowManager_DX9.h"

#include <cstring>

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX9_States.h"

namespace {

Matrix FromDevice(const D3DMATRIX& d)
{
    Matrix m;
    // The bytes are copied as they lie, so Matrix must keep its elements in D3DMATRIX's row order.
    std::memcpy(m.m, d.m, sizeof m.m);
    return m;
}

Win32DX9_States* States(Win32DX8_Engine* engine)
{
    // Null without an engine or when its state cache is of another type; ResetStates then does
    // nothing.
    return engine ? dynamic_cast<Win32DX9_States*>(engine->StateCache()) : nullptr;
}

// The states a pass may have changed, back to the engine's defaults.
void ResetStates(Win32DX9_States* states)
{
    if (!states)
        return;
    states->SetZEnable(1);
    states->SetZWriteEnable(1);
    states->SetZFunc(Win32DX9_States::kLessEqual);
    states->SetAlphaTestEnable(0);
    states->SetAlphaBlendEnable(0);
    states->SetCullMode(Win32DX9_States::GetDefaultCullMode());
    states->SetFillMode(Win32DX9_States::kSolid);
}

} // namespace

ShadowManager_DX9::ShadowManager_DX9(Win32DX8_Engine* engine) : m_engine(engine) {}

ShadowManager_DX9::~ShadowManager_DX9()
{
    DeleteDeviceObjects();
}

// For a 512 x 256 map, x from -1 to 1 becomes 0.5 to 512.5 and y from 1 to -1 becomes 0.5 to
// 256.5, as rows count downwards. Depth 0 to 1 becomes 0 to 65535.
Matrix ShadowManager_DX9::PixelBias(int32_t width, int32_t height)
{
    Matrix b{};
    b.m[0][0] = float(width) * 0.5f;
    b.m[1][1] = -float(height) * 0.5f;
    b.m[2][2] = 65535.0f;
    b.m[3][0] = float(width) * 0.5f + 0.5f;
    b.m[3][1] = float(height + 1) * 0.5f;
    b.m[3][2] = 0.0f;
    b.m[3][3] = 1.0f;
    return b;
}

void ShadowManager_DX9::Begin()
{
    if (m_disabled)
        return;
    m_active = 1;
    if (m_device)
        CheckDXResult(m_device->BeginScene(), __FILE__, __LINE__);
    ResetStates(States(m_engine));
    D3DMATRIX view{}, projection{};
    if (m_device) {
        m_device->GetTransform(D3DTS_VIEW, &view);
        m_device->GetTransform(D3DTS_PROJECTION, &projection);
    }
    Matrix product;
    MatrixMultiply(product, FromDevice(view), FromDevice(projection));
    Matrix biased;
    MatrixMultiply(biased, product, PixelBias(m_mapWidth, m_mapHeight));
    // Stored transposed: each row holds one column of the row-vector product.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_shadowMatrix.m[r][c] = biased.m[c][r];
}

void ShadowManager_DX9::End()
{
    if (m_disabled)
        return;
    ShadowManager::End();
    ResetStates(States(m_engine));
    if (m_device)
        CheckDXResult(m_device->EndScene(), __FILE__, __LINE__);
}

int32_t ShadowManager_DX9::DrawsShadowPass(int32_t)
{
    return 0;
}

void ShadowManager_DX9::BeginShadowTarget()
{
    // No frame source: every frame is a redraw frame.
    uint32_t frame = m_frameSource ? *m_frameSource : 0;
    // With an interval of 4, frames 1 to 3 mark the map stale and frame 4 drops its validity,
    // which EndShadowTarget sets again.
    if (m_updateInterval > 0 && frame % uint32_t(m_updateInterval) != 0) {
        m_mapStale = 1;
    } else if (m_mapStale) {
        m_mapValid = 0;
        m_mapStale = 0;
    }
    ShadowManager::BeginShadowTarget();
}

void ShadowManager_DX9::EndShadowTarget()
{
    m_mapValid = 1;
    if (m_engine)
        m_engine->EndFrameFlag();
    ShadowManager::EndShadowTarget();
}

int32_t ShadowManager_DX9::InitDeviceObjects()
{
    IDirect3DDevice9* device = m_engine ? m_engine->Device() : nullptr;
    // Taking the same device again adds no reference, so the single Release in DeleteDeviceObjects
    // balances it.
    if (device != m_device) {
        if (device)
            device->AddRef();
        if (m_device)
            m_device->Release();
        m_device = device;
    }
    return 1;
}

int32_t ShadowManager_DX9::RestoreDeviceObjects()
{
    CreateShadowTexture();
    return 1;
}

int32_t ShadowManager_DX9::InvalidateDeviceObjects()
{
    DestroyShadowTexture();
    return 1;
}

void ShadowManager_DX9::DeleteDeviceObjects()
{
    DestroyShadowTexture();
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
}
