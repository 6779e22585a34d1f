#pragma once
// The device both backends build on: it keeps every state the program sets
// (render, texture-stage and sampler states, transforms, viewport, material,
// lights, textures, gamma ramp, cursor) so that drawing code can read it back
// and later drawing can use it, and it owns the back-buffer description.
// Backends override the Do... hooks for what has an effect on their side.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/EffectPrograms.h"
#include "Platform/Direct3D/EffectSource.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Direct3D/ResourceLedger.h"
#include "Platform/Direct3D/StateChanges.h"
#include "Platform/Direct3D/VertexLayout.h"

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
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* sharedHandle) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      void* sharedHandle) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, void* sharedHandle) override;

    // A backend that stands in for texture files (the headless table, a
    // scripted failure) answers true with the size or the failure.
    virtual bool TextureFileStandIn(const char* name, UINT* width, UINT* height, HRESULT* result);
    // Records a call of the utility library made on this device; whether
    // the device keeps such lines (build them only then).
    void RecordCall(const std::string& line) { Record(line); }
    bool RecordsCalls() const { return Recorded(); }
    // A scripted result for a call of the utility library (headless), else D3D_OK.
    HRESULT UtilityScripted(const char* call) { return Scripted(call); }
    // Effects: a backend that draws shaders compiles an effect's bodies
    // (false with the compiler's text; null programs when it skips them), and
    // draws with a pass's programs and the parameters' bytes while they are
    // set (null: the fixed-function pipeline again).
    virtual bool CompileEffect(const EffectSource&, std::unique_ptr<EffectPrograms>* programs, std::string*)
    {
        programs->reset();
        return true;
    }
    virtual void SetEffectPass(const EffectPrograms*, size_t /*technique*/, size_t /*pass*/,
                               const std::vector<std::vector<uint8_t>>* /*values*/)
    {
    }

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
    // The vertex layout of the format or declaration set last (valid() false
    // before either).
    const VertexLayout* Layout() const { return m_layoutValid ? &m_layout : nullptr; }
    // Grows whenever the layout set changes (setting the same one again does
    // not count), so that a backend can keep its vertex inputs until then.
    uint64_t LayoutGeneration() const { return m_layoutGeneration; }
    IDirect3DVertexDeclaration9* VertexDeclaration() const { return m_declaration; }
    IDirect3DVertexBuffer9* StreamSource(UINT* offset = nullptr, UINT* stride = nullptr) const;
    IDirect3DIndexBuffer9* Indices() const { return m_indices; }
    // The surfaces drawn into (never null for the target).
    MemorySurface* RenderTarget() const { return m_renderTarget; }
    MemorySurface* DepthStencil() const { return m_depthStencil; }
    MemorySurface* BackBuffer() const { return m_backBuffer; }
    MemorySurface* AutoDepthStencil() const { return m_autoDepth; }
    DWORD RenderStateValue(D3DRENDERSTATETYPE state) const { return state < kD3DRenderStateCount ? m_renderStates[state] : 0; }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const { return m_stageStates[stage][type]; }
    DWORD SamplerStateValue(DWORD sampler, D3DSAMPLERSTATETYPE type) const { return m_samplerStates[sampler][type]; }
    const D3DVIEWPORT9& Viewport() const { return m_viewport; }
    const D3DMATRIX* TransformOf(D3DTRANSFORMSTATETYPE state) const;
    const std::shared_ptr<ResourceLedger>& Ledger() const { return m_ledger; }
    // A backend that keeps what it built from the states marks them, and
    // later asks whether every state still holds its value at the mark (set
    // and set back holds; a new texture, target, viewport, material, light or
    // transform other than the world does not). The layout has its
    // generation, and texel writes their surfaces' generations.
    void MarkStates() { m_changes.Mark(); }
    bool StatesHeld() const { return m_changes.Held(); }

protected:
    // A scripted result for the call (headless), else D3D_OK.
    virtual HRESULT Scripted(const char* call);
    // One line per call with its arguments (headless records them); lines
    // are made only for a device that keeps them.
    virtual void Record(const std::string& line);
    virtual bool Recording() const { return false; }
    virtual HRESULT DoTestCooperativeLevel() { return D3D_OK; }
    virtual HRESULT DoReset(const D3DPRESENT_PARAMETERS&) { return D3D_OK; }
    virtual HRESULT DoPresent() { return D3D_OK; }
    virtual void DoEndScene() {}
    virtual void DoClear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) {}
    virtual void DoViewport(const D3DVIEWPORT9&) {}
    virtual void DoGammaRamp(const D3DGAMMARAMP&) {}
    virtual void DoCursorChanged() {}
    // Draws checked primitives from the caller's memory in Layout().
    virtual void DoDrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) {}
    // Draws checked indexed primitives from the bound buffers.
    virtual void DoDrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) {}
    // The target or depth-stencil surface changed (the viewport is reset too).
    virtual void DoRenderTarget() {}
    // A copy from a surface whose pixels live on the backend's side (the back
    // buffer, a render target); true when the backend made it.
    virtual bool DoStretchRect(MemorySurface*, const RECT&, MemorySurface*, const RECT&, DWORD) { return false; }
    // A line for the debugger output, once per kind of refusal.
    void LogOnce(const std::string& key, const std::string& text);

    void ResetStates();
    HWND FocusWindow() const { return m_window; }
    // A backend that neither records calls nor scripts results says so once:
    // the device then asks neither on every call.
    void PlainBackend() { m_plain = true; }

private:
    bool Recorded() const { return !m_plain && Recording(); }
    HRESULT Script(const char* call) { return m_plain ? D3D_OK : Scripted(call); }
    // Checks shared by both draws; false refuses the draw.
    bool DrawableState(D3DPRIMITIVETYPE type, const char* call);
    void ReleaseBindings();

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
    D3DMATRIX* m_world = nullptr; // the world's entry, once set
    StateChanges m_changes;
    bool m_plain = false;
    D3DVIEWPORT9 m_viewport{};
    D3DMATERIAL9 m_material{};
    std::map<DWORD, D3DLIGHT9> m_lights;
    std::map<DWORD, BOOL> m_lightEnabled;
    IDirect3DBaseTexture9* m_textures[kD3DStageCount]{};
    DWORD m_fvf = 0;
    VertexLayout m_layout;
    bool m_layoutValid = false;
    uint64_t m_layoutGeneration = 1;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    MemorySurface* m_renderTarget = nullptr;
    MemorySurface* m_depthStencil = nullptr;
    MemorySurface* m_autoDepth = nullptr;
    std::shared_ptr<ResourceLedger> m_ledger = std::make_shared<ResourceLedger>();
    std::set<std::string> m_logged;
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
