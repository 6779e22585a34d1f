#pragma once
// Direct3D of the headless backend: adapters from the backend's script, a
// recording device, and scripted results for any call by name.
#include "Platform/Direct3D/AdapterDirect3D.h"
#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

class HeadlessBackend;

class HeadlessDevice : public ShadowDevice {
public:
    HeadlessDevice(HeadlessBackend& backend, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                   const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~HeadlessDevice() override;

    // The colour of the last full-target clear (what the screen would show).
    D3DCOLOR LastClearColour() const { return m_lastClear; }
    int Presents() const { return m_presents; }
    bool TextureFileStandIn(const char* name, UINT* width, UINT* height, HRESULT* result) override;
    // Follows the backend's recording switch (resource locks included).
    void RecordingChanged();

protected:
    HRESULT Scripted(const char* call) override;
    void Record(const std::string& line) override;
    bool Recording() const override;
    HRESULT DoPresent() override;
    void DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;

private:
    HeadlessBackend& m_backend;
    D3DCOLOR m_lastClear = 0;
    int m_presents = 0;
};

class HeadlessDirect3D : public AdapterDirect3D {
public:
    explicit HeadlessDirect3D(HeadlessBackend& backend);

protected:
    HRESULT Scripted(const char* call) override;
    void Record(const std::string& line) override;
    IDirect3DDevice9* NewDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps) override;

private:
    HeadlessBackend& m_backend;
};

} // namespace Platform
