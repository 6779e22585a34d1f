#pragma once
// The game's platform engine object: the Direct3D device for the rendering
// code, its drawing, video-memory and state-cache parts, the engine-side
// services it starts, the frame with its scene and clear, the current camera
// with its view and projection, and the default states after every reset.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Win32DX8/EngineParts.h"
#include "Engine/Win32DX8/FrameTimeHistory.h"
#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/TextureImage.h"

class Win32DX8_Engine {
public:
    Win32DX8_Engine();
    virtual ~Win32DX8_Engine();
    Win32DX8_Engine(const Win32DX8_Engine&) = delete;
    Win32DX8_Engine& operator=(const Win32DX8_Engine&) = delete;

    // The one engine (the last constructed).
    static Win32DX8_Engine* Get();

    bool Init(HWND window, IDirect3D9* direct3D);
    bool Shutdown();

    bool InitDeviceObjects(IDirect3DDevice9* device);
    HRESULT RestoreDeviceObjects();
    void InvalidateDeviceObjects();
    void DeleteDeviceObjects();

    void BeginFrame();
    void EndFrameFlag();
    void EndFrame(bool present);

    // Copies the whole view: later culling reads the engine's current camera.
    void SetCamera(const CameraView& camera);
    CameraView& GetCamera() { return m_camera; }
    void GetViewMatrix(Matrix* out) const { *out = m_view; }
    void GetViewProjectionMatrix(Matrix* out) const { *out = m_viewProjection; }
    // The view-projection again, by the name the rendering code asks for it.
    void GetProjectionMatrix(Matrix* out) const { *out = m_viewProjection; }
    void SetScissorRect(int left, int top, int right, int bottom);
    // Where the viewport comes from: kViewportFromCamera sets it again from
    // the current camera's rectangle, as SetCamera does (the held weapon
    // draws after other views). Other sources and the value change nothing.
    static constexpr int32_t kViewportFromCamera = 2;
    void SetViewportMode(int32_t source, float value);

    void Clear(bool target, bool depth);
    void ClearDepth(int region, float depth);

    void SetRenderTarget(TextureImage* image);
    TextureImage* GetRenderTarget() const { return m_renderTarget; }
    // The image that stands for the back buffer, described at every restore.
    TextureImage& ScreenTexture() { return m_screenTexture; }

    HRESULT SetAmbient(BYTE red, BYTE green, BYTE blue, BYTE alpha);
    void SetDefaultTextureStages();
    HRESULT SetDefaultLights();
    void SetClampedFactor(float value);
    // The colour materials are tinted with: bytes red, green, blue, alpha;
    // white means none.
    void SetTintColour(BYTE red, BYTE green, BYTE blue, BYTE alpha);
    const BYTE* TintColour() const { return m_tintColour; }

    // State read by the rest of the program.
    IDirect3DDevice9* Device() const { return m_device; }
    HWND Window() const { return m_window; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int width, int height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    bool SceneBegun() const { return m_sceneBegun; }
    bool FrameOpen() const { return m_frameOpen; }
    uint32_t FrameCount() const { return m_frameCount; }
    float GlobalAlpha() const { return m_globalAlpha; }
    double StartTime() const { return m_startTime; }
    const D3DVIEWPORT9& Viewport() const { return m_viewport; }
    const RECT& ClipRect() const { return m_clipRect; }
    void SetClearEnabled(bool enabled) { m_clearEnabled = enabled; }
    void SetClearColour(BYTE red, BYTE green, BYTE blue, BYTE alpha);
    const FrameTimeHistory& FrameHistory() const { return m_frameHistory; }
    const FrameTimeHistory& FrameHistoryWithoutPresent() const { return m_frameHistoryWithoutPresent; }
    EngineDrawing* Drawing() const { return m_drawing; }
    EngineVideoMemory* VideoMemory() const { return m_videoMemory; }
    EngineStateCache* StateCache() const { return m_stateCache; }

private:
    // The current camera's rectangle, depth 0.01 to 1.
    void ApplyCameraViewport();
    // A screen rectangle on the current render target. A full-screen
    // effect's capture puts a target of its own (512 x 512) in place of the
    // screen while the scene is drawn, and draws that picture back over the
    // whole screen: the scene's rectangle is scaled to the target with it, so
    // that the whole view lands in the picture (the screen's own rectangle
    // would reach past a smaller target, which refuses it, or fill only a
    // corner of a larger one). On the screen the rectangle stays.
    void FitToRenderTarget(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;

    HWND m_window = nullptr;
    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    EngineDrawing* m_drawing = nullptr;
    EngineVideoMemory* m_videoMemory = nullptr;
    EngineStateCache* m_stateCache = nullptr;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    CameraView m_camera;
    RECT m_clipRect{};
    bool m_sceneBegun = false;
    bool m_frameOpen = false;
    double m_startTime = 0.0;
    FrameTimeHistory m_frameHistory;
    FrameTimeHistory m_frameHistoryWithoutPresent;
    bool m_clearEnabled = true;
    BYTE m_clearColour[4] = {0, 0, 0, 255};
    BYTE m_tintColour[4] = {255, 255, 255, 255};
    uint32_t m_frameCount = 0;
    float m_globalAlpha = 1.0f;
    D3DVIEWPORT9 m_viewport{};
    Matrix m_view{};
    Matrix m_viewProjection{};
    TextureImage* m_renderTarget = nullptr;
    TextureImage m_screenTexture;
};
