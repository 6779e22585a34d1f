/*
 * Joins the headless backend to OpenGL drawing. EglBackend hands out an EglDirect3D, which takes
 * its adapters, scripted results and call log from that backend, and whose NewDevice puts a
 * GlDevice on a fresh EglPresenter. CreateSurfacelessDevice builds the same pair without a
 * backend. In both, the presenter must exist first because the device takes ownership of it.
 */
#include "Platform/Egl/EglBackend.h"

#include "Platform/Direct3D/AdapterDirect3D.h"
#include "Platform/Egl/EglPresenter.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Platform/Win32/Win32.h"

namespace Platform {

namespace {

class EglDirect3D : public AdapterDirect3D {
public:
    explicit EglDirect3D(HeadlessBackend& backend)
        : AdapterDirect3D(backend.Adapters())
        , m_backend(backend)
    {
    }

protected:
    HRESULT Scripted(const char* call) override { return m_backend.TakeScripted(call); }
    void Record(const std::string& line) override { m_backend.Record(line); }
    IDirect3DDevice9* NewDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps) override
    {
        std::string error;
        std::unique_ptr<EglPresenter> presenter = EglPresenter::Create(&error);
        if (!presenter) {
            // The reason goes to the backend's error output, as the caller gets only a null
            // device.
            m_backend.ErrorOutput(("EGL: " + error + "\n").c_str());
            return nullptr;
        }
        auto* device = new GlDevice(std::move(presenter), adapter, type, focusWindow, behaviourFlags, parameters, caps);
        if (!device->Valid()) {
            // A device that failed to set itself up is given back through its reference count, not
            // deleted.
            device->Release();
            return nullptr;
        }
        return device;
    }

private:
    // Held by reference, so the backend must outlive this object.
    HeadlessBackend& m_backend;
};

} // namespace

IDirect3D9* EglBackend::CreateDirect3D(UINT)
{
    return new EglDirect3D(*this);
}

GlDevice* CreateSurfacelessDevice(const D3DPRESENT_PARAMETERS& parameters, std::string* error)
{
    std::unique_ptr<EglPresenter> presenter = EglPresenter::Create(error);
    if (!presenter)
        return nullptr;
    auto* device = new GlDevice(std::move(presenter), 0, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, parameters, CapableHardwareCaps(0));
    if (!device->Valid()) {
        if (error)
            *error = "the back buffer cannot be made";
        device->Release();
        return nullptr;
    }
    return device;
}

} // namespace Platform
