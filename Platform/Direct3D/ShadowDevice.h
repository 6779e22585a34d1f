#pragma once
// The device both backends build on: it keeps every state the program sets
// (render, texture-stage and sampler states, transforms, viewport, material,
// lights, textures, gamma ramp, cursor) so that drawing code can read it back
// and later drawing can use it, and it owns the back-buffer description.
// Backends override the Do... hooks for what has an effect on their side.
#include <map>
#include <string>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/MemorySurface.h"

namespace Platform {

class ShadowDevice : public IDirect3DDevice9 {
public:
    ShadowDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                 const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~ShadowDevice() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* image) override;
    void SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void* sharedHandle) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, DWORD filter) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destinationPoint) override;

    // Read-back for drawing code and tests.
    const D3DPRESENT_PARAMETERS& Parameters() const { return m_parameters; }
    DWORD BehaviourFlags() const { return m_behaviour; }
    UINT Adapter() const { return m_adapter; }
    D3DDEVTYPE DeviceType() const { return m_type; }
    bool InScene() const { return m_inScene; }
    DWORD GammaFlags() const { return m_gammaFlags; }
    const D3DGAMMARAMP& Gamma() const { return m_gamma; }
    bool CursorVisible() const { return m_cursorVisible; }
    POINT CursorPosition() const { return m_cursorPos; }
    POINT CursorHotSpot() const { return m_cursorHotSpot; }
    // The cursor image as A8R8G8B8 (null before SetCursorProperties).
    const MemorySurface* CursorImage() const { return m_cursorImage; }
    IDirect3DBaseTexture9* Texture(DWORD stage) const { return stage < kD3DStageCount ? m_textures[stage] : nullptr; }
    DWORD FVF() const { return m_fvf; }

protected:
    // A scripted result for the call (headless), else D3D_OK.
    virtual HRESULT Scripted(const char* call);
    // One line per call with its arguments (headless records them).
    virtual void Record(const std::string& line);
    virtual HRESULT DoTestCooperativeLevel() { return D3D_OK; }
    virtual HRESULT DoReset(const D3DPRESENT_PARAMETERS&) { return D3D_OK; }
    virtual HRESULT DoPresent() { return D3D_OK; }
    virtual void DoClear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) {}
    virtual void DoViewport(const D3DVIEWPORT9&) {}
    virtual void DoGammaRamp(const D3DGAMMARAMP&) {}
    virtual void DoCursorChanged() {}
    // Draws triangles of a checked vertex format with the stage-0 texture.
    virtual void DoDrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) {}

    void ResetStates();
    HWND FocusWindow() const { return m_window; }

private:
    UINT m_adapter;
    D3DDEVTYPE m_type;
    HWND m_window;
    DWORD m_behaviour;
    D3DPRESENT_PARAMETERS m_parameters;
    D3DCAPS9 m_caps;
    MemorySurface* m_backBuffer = nullptr;
    bool m_inScene = false;
    DWORD m_renderStates[kD3DRenderStateCount]{};
    DWORD m_stageStates[kD3DStageCount][kD3DTextureStageStateCount]{};
    DWORD m_samplerStates[kD3DStageCount][kD3DSamplerStateCount]{};
    std::map<DWORD, D3DMATRIX> m_transforms;
    D3DVIEWPORT9 m_viewport{};
    D3DMATERIAL9 m_material{};
    std::map<DWORD, D3DLIGHT9> m_lights;
    std::map<DWORD, BOOL> m_lightEnabled;
    IDirect3DBaseTexture9* m_textures[kD3DStageCount]{};
    DWORD m_fvf = 0;
    D3DGAMMARAMP m_gamma{};
    DWORD m_gammaFlags = 0;
    MemorySurface* m_cursorImage = nullptr;
    POINT m_cursorHotSpot{};
    POINT m_cursorPos{};
    bool m_cursorVisible = false;
};

// printf into a std::string, for call records.
std::string RecordLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Platform
