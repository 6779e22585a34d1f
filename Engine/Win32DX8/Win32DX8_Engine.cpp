/*
 * Owns the Direct3D device reference and the drawing, video-memory and state-cache parts, and
 * carries them from startup through device changes to shutdown. Init builds the parts through an
 * installed factory, InitDeviceObjects hands them a device, and RestoreDeviceObjects then puts
 * back the default states; the last two run again whenever the device is replaced. Each frame runs
 * from BeginFrame to EndFrame, with SetCamera in between deriving viewport, view and projection
 * from one camera. The current render target is shared state: it decides how the camera's
 * rectangle is scaled. Most device failures go to CheckDXResult only and do not stop the caller.
 */
#include "Engine/Win32DX8/Win32DX8_Engine.h"

#include <cstring>

#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Win32DX8/CheckDXResult.h"

namespace {

Win32DX8_Engine* g_engine = nullptr;
// Not owned. Init returns false while this is null, so the factory has to be installed first.
EnginePartFactory* g_partFactory = nullptr;
// Not owned and optional: each use tests for null, and the engine runs without input and save
// services.
EngineServices* g_services = nullptr;

constexpr size_t kFrameScratchBytes = 0x28000;

// Takes bytes in the order red, green, blue, alpha. {16, 32, 48, 255} becomes 0xFF102030.
D3DCOLOR ArgbOf(const BYTE colour[4])
{
    return D3DCOLOR_ARGB(colour[3], colour[0], colour[1], colour[2]);
}

// A plain copy without transposing, so Matrix::m must keep sixteen floats in the row order of
// D3DMATRIX.
D3DMATRIX ToD3D(const Matrix& m)
{
    D3DMATRIX out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

} // namespace

void SetEnginePartFactory(EnginePartFactory* factory)
{
    g_partFactory = factory;
}

void SetEngineServices(EngineServices* services)
{
    g_services = services;
}

Win32DX8_Engine::Win32DX8_Engine()
{
    // The members start as all zeros; identity gives the getters a usable matrix before the first
    // SetCamera.
    m_view.SetIdentity();
    m_viewProjection.SetIdentity();
    g_engine = this;
}

Win32DX8_Engine::~Win32DX8_Engine()
{
    // A later engine may have replaced this one in g_engine; then its pointer must stay.
    if (g_engine == this)
        g_engine = nullptr;
    // Shutdown leaves the device reference alone, so it is given up here. The pointers Shutdown
    // has already cleared are null and skipped, while after a failed Init the parts made so far
    // are freed here.
    if (m_device)
        m_device->Release();
    if (m_direct3D)
        m_direct3D->Release();
    delete m_drawing;
    delete m_videoMemory;
    delete m_stateCache;
}

Win32DX8_Engine* Win32DX8_Engine::Get()
{
    return g_engine;
}

bool Win32DX8_Engine::Init(HWND window, IDirect3D9* direct3D)
{
    m_window = window;
    // The engine holds a reference of its own, given back by Shutdown or the destructor. A null
    // interface is accepted.
    if (direct3D)
        direct3D->AddRef();
    m_direct3D = direct3D;
    InstallSmallBlockAllocator();
    if (!g_partFactory)
        return false;
    // The parts receive this engine while it is still being set up: window and Direct3D interface
    // are already stored, but there is no device yet. A failure returns at once and keeps the
    // earlier parts.
    m_videoMemory = g_partFactory->CreateVideoMemory(*this);
    if (!m_videoMemory)
        return false;
    m_drawing = g_partFactory->CreateDrawing(*this);
    if (!m_drawing)
        return false;
    m_stateCache = g_partFactory->CreateStateCache(*this);
    if (!m_stateCache)
        return false;
    m_startTime = GetTimeSeconds();
    FrameScratch::Init(kFrameScratchBytes);
    if (g_services) {
        g_services->InitInput(window);
        g_services->CreateSaveDevice("Falkwood");
    }
    return true;
}

bool Win32DX8_Engine::Shutdown()
{
    // Undoes the service start of Init in reverse order: save device first, then input.
    if (g_services) {
        g_services->DestroySaveDevice();
        g_services->ShutdownInput();
    }
    FrameScratch::Shutdown();
    // Drawing binds its images through video memory, so it is destroyed before that part is
    // emptied and deleted.
    delete m_drawing;
    m_drawing = nullptr;
    if (m_videoMemory)
        m_videoMemory->ClearAll();
    delete m_videoMemory;
    m_videoMemory = nullptr;
    delete m_stateCache;
    m_stateCache = nullptr;
    if (m_direct3D)
        m_direct3D->Release();
    m_direct3D = nullptr;
    return true;
}

bool Win32DX8_Engine::InitDeviceObjects(IDirect3DDevice9* device)
{
    if (m_device)
        m_device->Release();
    m_device = device;
    if (m_device)
        m_device->AddRef();
    m_frameCount = 0;
    m_sceneBegun = false;
    m_frameOpen = false;
    m_frameHistory.Reset();
    m_frameHistoryWithoutPresent.Reset();
    // Three separate results instead of one chained condition: every existing part gets the device
    // even if an earlier one fails. A missing part makes the whole call return false.
    bool states = m_stateCache && m_stateCache->RefreshDevice(m_device);
    bool drawing = m_drawing && m_drawing->RefreshDevice(m_device);
    bool memory = m_videoMemory && m_videoMemory->RestoreDevice(m_device);
    return states && drawing && memory;
}

HRESULT Win32DX8_Engine::RestoreDeviceObjects()
{
    if (m_videoMemory) {
        m_videoMemory->RestoreDeviceObjects();
        m_videoMemory->CreateScreenTexture(&m_screenTexture);
    }
    // Only the pointer is set, with no bind: after a reset the device already draws to the back
    // buffer, which m_screenTexture stands for.
    m_renderTarget = &m_screenTexture;
    if (m_device) {
        // Stencil is off, but the rest is set to neutral values: enabling it alone lets every
        // pixel pass and changes no stored value.
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILENABLE, 0), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILREF, 0), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFFu), __FILE__, __LINE__);
        CheckDXResult(m_device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu), __FILE__, __LINE__);
        SetDefaultTextureStages();
        SetDefaultLights();
    }
    // Only the drawing part's result is returned; failures of the state calls above do not show in
    // it.
    return m_drawing ? m_drawing->RestoreDeviceObjects() : S_OK;
}

void Win32DX8_Engine::InvalidateDeviceObjects()
{
    if (m_videoMemory)
        m_videoMemory->InvalidateDeviceObjects();
}

// The parts drop the device but stay alive for the next InitDeviceObjects. The engine's own
// reference remains in m_device until then or until destruction.
void Win32DX8_Engine::DeleteDeviceObjects()
{
    if (m_stateCache)
        m_stateCache->ReleaseDevice();
    if (m_videoMemory)
        m_videoMemory->DeleteDeviceObjects();
    if (m_drawing)
        m_drawing->ReleaseDevice();
}

void Win32DX8_Engine::SetDefaultTextureStages()
{
    if (!m_device)
        return;
    IDirect3DDevice9* d = m_device;
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), __FILE__, __LINE__);
    CheckDXResult(d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), __FILE__, __LINE__);
    CheckDXResult(d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC), __FILE__, __LINE__);
    CheckDXResult(d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE), __FILE__, __LINE__);
    CheckDXResult(d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0), __FILE__, __LINE__);
    // A disabled colour operation at stage 1 already ends the texture cascade. Stages 2 and 3 are
    // set too, so that code enabling them later starts from known filters and from the coordinate
    // set of the same number.
    for (DWORD stage = 1; stage <= 3; ++stage) {
        CheckDXResult(d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE), __FILE__, __LINE__);
        CheckDXResult(d->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE), __FILE__, __LINE__);
        CheckDXResult(d->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), __FILE__, __LINE__);
        CheckDXResult(d->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), __FILE__, __LINE__);
        CheckDXResult(d->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE), __FILE__, __LINE__);
        CheckDXResult(d->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE), __FILE__,
                      __LINE__);
        CheckDXResult(d->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage), __FILE__, __LINE__);
    }
}

// Replaces the device's whole material, not just its ambient part. Fixed-function lighting
// multiplies material ambient by the global ambient state, and both get this colour: 128 gives
// 0.502 in each, so the ambient light comes out near 0.25. Only the render state's result is
// returned.
HRESULT Win32DX8_Engine::SetAmbient(BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    if (!m_device)
        return E_FAIL;
    D3DMATERIAL9 material{};
    material.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    material.Ambient = D3DCOLORVALUE{red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    material.Specular = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0.0f};
    material.Emissive = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
    material.Power = 50.0f;
    m_device->SetMaterial(&material);
    return m_device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(alpha, red, green, blue));
}

HRESULT Win32DX8_Engine::SetDefaultLights()
{
    HRESULT hr = SetAmbient(128, 128, 128, 128);
    if (!m_device)
        return hr;
    const D3DVECTOR directions[2] = {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    for (DWORD i = 0; i < 2; ++i) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
        light.Range = 1000.0f;
        // Already of unit length.
        light.Direction = directions[i];
        // Directional lights use neither position nor range; only the direction affects the
        // shading.
        light.Position = directions[i];
        CheckDXResult(m_device->SetLight(i, &light), __FILE__, __LINE__);
        CheckDXResult(m_device->LightEnable(i, TRUE), __FILE__, __LINE__);
    }
    return hr;
}

void Win32DX8_Engine::BeginFrame()
{
    // Set before the early return, so FrameOpen() is true even without a device. A repeated call
    // before EndFrame neither begins a second scene nor clears again.
    m_frameOpen = true;
    if (m_sceneBegun || !m_device)
        return;
    CheckDXResult(m_device->BeginScene(), __FILE__, __LINE__);
    m_sceneBegun = true;
    if (m_clearEnabled)
        CheckDXResult(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                                      ArgbOf(m_clearColour), 1.0f, 0),
                      __FILE__, __LINE__);
}

// Clears only the flag; the scene stays begun until EndFrame.
void Win32DX8_Engine::EndFrameFlag()
{
    m_frameOpen = false;
}

void Win32DX8_Engine::EndFrame(bool present)
{
    // Recorded before EndScene and Present and restarted at the very end, so this history leaves
    // out the time spent presenting. The other history is recorded after Present and includes it.
    m_frameHistoryWithoutPresent.Record();
    if (m_device)
        CheckDXResult(m_device->EndScene(), __FILE__, __LINE__);
    m_sceneBegun = false;
    if (present && m_device)
        CheckDXResult(m_device->Present(nullptr, nullptr, nullptr, nullptr), __FILE__, __LINE__);
    m_frameHistory.Record();
    m_frameHistory.Start();
    ++m_frameCount;
    if (g_services)
        g_services->TickSaveDevice();
    // The scratch memory exists only between Init and Shutdown.
    if (FrameScratch::IsInitialised())
        FrameScratch::Swap();
    m_frameHistoryWithoutPresent.Start();
}

void Win32DX8_Engine::FitToRenderTarget(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const
{
    if (!m_renderTarget || m_renderTarget == &m_screenTexture || m_screenWidth <= 0 || m_screenHeight <= 0)
        return;
    const TextureImage& target = *m_renderTarget;
    // 64-bit, so that coordinate times size cannot overflow before the division. Edges are scaled
    // rather than sizes, so rectangles sharing an edge still share it. With a 640 x 480 screen and
    // a 512 x 512 target, left 320 and right 640 become 256 and 512, and bottom 480 becomes 512.
    const int64_t width = target.levelCount > 1 ? target.LevelWidth(0) : target.width;
    const int64_t height = target.levelCount > 1 ? target.LevelHeight(0) : target.height;
    if (width <= 0 || height <= 0)
        return;
    *left = int32_t(*left * width / m_screenWidth);
    *right = int32_t(*right * width / m_screenWidth);
    *top = int32_t(*top * height / m_screenHeight);
    *bottom = int32_t(*bottom * height / m_screenHeight);
}

void Win32DX8_Engine::ApplyCameraViewport()
{
    int32_t left, top, right, bottom;
    m_camera.GetViewport(&left, &top, &right, &bottom);
    FitToRenderTarget(&left, &top, &right, &bottom);
    // Width and height are taken after the scaling, from the fitted edges.
    m_viewport = D3DVIEWPORT9{DWORD(left), DWORD(top), DWORD(right - left), DWORD(bottom - top), 0.01f, 1.0f};
    if (m_device)
        CheckDXResult(m_device->SetViewport(&m_viewport), __FILE__, __LINE__);
}

void Win32DX8_Engine::SetViewportMode(int32_t source, float)
{
    if (source == kViewportFromCamera)
        ApplyCameraViewport();
}

void Win32DX8_Engine::SetCamera(const CameraView& camera)
{
    // Stored first, because ApplyCameraViewport reads m_camera and not the argument.
    m_camera = camera;
    float n, f, horizontalFov, verticalFov;
    m_camera.GetClipPlanes(&n, &f);
    m_camera.GetFieldOfView(&horizontalFov);
    m_camera.GetVerticalFieldOfView(&verticalFov);
    m_camera.GetWorldToCamera(&m_view);

    ApplyCameraViewport();

    Matrix projection{};
    // The x axis is mirrored: the game's world is right-handed on screen.
    projection.m[0][0] = -1.0f / Tan(horizontalFov * 0.5f);
    projection.m[1][1] = 1.0f / Tan(verticalFov * 0.5f);
    // Maps the near plane to depth 0 and the far plane to 1 after division by w, which m[2][3]
    // makes equal to view z. With n = 1 and f = 101 the terms are 1.01 and -1.01: z = 1 gives 0,
    // and z = 101 gives 101 / 101 = 1. The planes must differ and both angles must be above zero.
    projection.m[2][2] = f / (f - n);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -n * f / (f - n);
    // Only the product is kept; the projection by itself goes to the device and is not stored.
    MatrixConcat(m_viewProjection, projection, m_view);

    if (m_device) {
        D3DMATRIX view = ToD3D(m_view), proj = ToD3D(projection);
        CheckDXResult(m_device->SetTransform(D3DTS_VIEW, &view), __FILE__, __LINE__);
        CheckDXResult(m_device->SetTransform(D3DTS_PROJECTION, &proj), __FILE__, __LINE__);
    }
}

// Stores the rectangle without a device call; ClearDepth uses it for region 1.
void Win32DX8_Engine::SetScissorRect(int left, int top, int right, int bottom)
{
    m_clipRect = RECT{left, top, right, bottom};
}

void Win32DX8_Engine::SetClearColour(BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    m_clearColour[0] = red;
    m_clearColour[1] = green;
    m_clearColour[2] = blue;
    m_clearColour[3] = alpha;
}

// Differs from the clear in BeginFrame: alpha is forced to 0 and stencil is set to 1 instead of 0,
// and m_clearEnabled is not consulted. Without a rectangle list the device clears the current
// viewport.
void Win32DX8_Engine::Clear(bool target, bool depth)
{
    if (!m_device)
        return;
    DWORD flags = (target ? D3DCLEAR_TARGET : 0) | (depth ? D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL : 0);
    D3DCOLOR colour = ArgbOf(m_clearColour) & 0x00FFFFFFu;
    CheckDXResult(m_device->Clear(0, nullptr, flags, colour, 1.0f, 1), __FILE__, __LINE__);
}

// Region 1 is the stored clip rectangle, 2 the camera's viewport, and any other value the whole
// screen. Colour and stencil stay untouched.
void Win32DX8_Engine::ClearDepth(int region, float depth)
{
    if (!m_device)
        return;
    D3DRECT rect{0, 0, m_screenWidth, m_screenHeight};
    if (region == 1)
        rect = D3DRECT{m_clipRect.left, m_clipRect.top, m_clipRect.right, m_clipRect.bottom};
    else if (region == 2)
        m_camera.GetViewport(&rect.x1, &rect.y1, &rect.x2, &rect.y2);
    CheckDXResult(m_device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, depth, 0), __FILE__, __LINE__);
}

// The image is not owned and must outlive its use as target. The viewport is not fitted again
// here, so SetCamera or SetViewportMode(kViewportFromCamera) has to follow for the camera's
// rectangle to match the new target.
void Win32DX8_Engine::SetRenderTarget(TextureImage* image)
{
    m_renderTarget = image;
    if (m_videoMemory)
        m_videoMemory->BindRenderTarget(image);
}

void Win32DX8_Engine::SetTintColour(BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    m_tintColour[0] = red;
    m_tintColour[1] = green;
    m_tintColour[2] = blue;
    m_tintColour[3] = alpha;
}

// Keeps the global alpha within 0 to 1: 1.5 gives 1, -0.25 gives 0, 0.4 stays. The order of the
// tests matters, since with the zero test first a NaN would give 0.
void Win32DX8_Engine::SetClampedFactor(float value)
{
    // Negated tests: a NaN is not below 1 and gives 1.
    if (!(value < 1.0f))
        m_globalAlpha = 1.0f;
    else if (!(value > 0.0f))
        m_globalAlpha = 0.0f;
    else
        m_globalAlpha = value;
}
