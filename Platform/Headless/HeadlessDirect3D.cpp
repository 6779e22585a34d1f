/*
 * Connects the Direct3D 9 shadow objects to the headless backend. Calls ask the backend by name
 * for a scripted result and hand it the lines to record, while the device itself keeps only the
 * colour of the last full clear and a count of presents. A device announces itself to the backend
 * when built and again when destroyed, and its ledger has a recorder only while the backend logs
 * calls.
 */
#include "Platform/Headless/HeadlessDirect3D.h"

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace Platform {

HeadlessDevice::HeadlessDevice(HeadlessBackend& backend, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                               DWORD behaviourFlags, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : ShadowDevice(adapter, type, focusWindow, behaviourFlags, parameters, caps)
    , m_backend(backend)
{
    m_backend.DeviceCreated(this);
    RecordingChanged();
}

void HeadlessDevice::RecordingChanged()
{
    // Resources record their locks while the device lives and the backend records.
    HeadlessBackend* log = &m_backend;
    if (m_backend.LoggingCalls())
        Ledger()->SetRecorder([log](const std::string& line) { log->Record(line); });
    else
        Ledger()->SetRecorder(nullptr);
}

bool HeadlessDevice::Recording() const
{
    return m_backend.LoggingCalls();
}

HeadlessDevice::~HeadlessDevice()
{
    // The base class is destroyed after this body, so what it still does to the ledger goes
    // unrecorded.
    Ledger()->SetRecorder(nullptr);
    m_backend.DeviceDestroyed(this);
}

HRESULT HeadlessDevice::Scripted(const char* call)
{
    return m_backend.TakeScripted(call);
}

void HeadlessDevice::Record(const std::string& line)
{
    m_backend.Record(line);
}

bool HeadlessDevice::TextureFileStandIn(const char* name, UINT* width, UINT* height, HRESULT* result)
{
    // A scripted failure wins over a registered file. True means the answer is in *result; false
    // leaves *result untouched.
    HRESULT scripted = m_backend.TakeScripted("D3DXCreateTextureFromFileExA");
    if (FAILED(scripted)) {
        *result = scripted;
        return true;
    }
    // A registered file with a zero side, such as 64 by 0, is answered as invalid data.
    if (!m_backend.TextureFile(name, width, height))
        return false;
    *result = (*width && *height) ? D3D_OK : D3DXERR_INVALIDDATA;
    return true;
}

HRESULT HeadlessDevice::DoPresent()
{
    ++m_presents;
    return D3D_OK;
}

void HeadlessDevice::DoClear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR colour, float, DWORD)
{
    // A clear of rectangles, or of depth or stencil alone, leaves the remembered colour as it was.
    if (count == 0 && (flags & D3DCLEAR_TARGET))
        m_lastClear = colour;
}

HeadlessDirect3D::HeadlessDirect3D(HeadlessBackend& backend)
    : AdapterDirect3D(backend.Adapters())
    , m_backend(backend)
{
}

HRESULT HeadlessDirect3D::Scripted(const char* call)
{
    return m_backend.TakeScripted(call);
}

void HeadlessDirect3D::Record(const std::string& line)
{
    m_backend.Record(line);
}

IDirect3DDevice9* HeadlessDirect3D::NewDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                              const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
{
    return new HeadlessDevice(m_backend, adapter, type, focusWindow, behaviourFlags, parameters, caps);
}

} // namespace Platform
