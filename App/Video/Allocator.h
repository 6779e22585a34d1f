#pragma once
// The video's allocator-presenter: gives the Video Mixing Renderer its
// surfaces (textures where the device can, else offscreen surfaces copied
// into a texture of its own) and draws each frame over the whole back buffer
// and presents it. The renderer calls it on its streaming thread; every
// operation on the surfaces, the texture or the device holds its lock.
#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/Video/DirectShow.h"

class AppFramework_DX9;

class Allocator : public IVMRSurfaceAllocator9, public IVMRImagePresenter9 {
public:
    explicit Allocator(AppFramework_DX9* application);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT InitializeDevice(DWORD_PTR userId, VMR9AllocationInfo* info, DWORD* buffers) override;
    HRESULT TerminateDevice(DWORD_PTR userId) override;
    HRESULT GetSurface(DWORD_PTR userId, DWORD index, DWORD flags, IDirect3DSurface9** surface) override;
    HRESULT AdviseNotify(IVMRSurfaceAllocatorNotify9* notify) override;
    HRESULT StartPresenting(DWORD_PTR userId) override;
    HRESULT StopPresenting(DWORD_PTR userId) override;
    HRESULT PresentImage(DWORD_PTR userId, VMR9PresentationInfo* info) override;

    // Takes the application's current device (releasing the one held).
    void UpdateDevice();
    // Releases the private texture and every surface.
    void ReleaseSurfaces();

    // Read-back.
    float UExtent() const { return m_uExtent; }
    float VExtent() const { return m_vExtent; }
    size_t SurfaceCount();
    bool HasPrivateTexture();
    IDirect3DDevice9* Device() const { return m_device; }

private:
    ~Allocator() override;
    void ReleaseSurfacesLocked();

    // Recursive, as a critical section: a lost device releases the surfaces while presenting.
    std::recursive_mutex m_lock;
    std::atomic<ULONG> m_references{1};
    AppFramework_DX9* m_application;
    IDirect3D9* m_direct3D;
    IDirect3DDevice9* m_device = nullptr;
    float m_uExtent = 1.0f;
    float m_vExtent = 1.0f;
    IVMRSurfaceAllocatorNotify9* m_notify = nullptr;
    std::vector<IDirect3DSurface9*> m_surfaces;
    IDirect3DTexture9* m_privateTexture = nullptr;
};
