#pragma once
// The Video Mixing Renderer 9 of the layer. In renderless mode it asks the
// program's allocator for surfaces, fills them with the decoded frames a
// graph hands it and gives each to the program's presenter, all on the
// graph's streaming thread. In the other modes it shows nothing (the layer
// has no video window of its own).
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Platform/Video/DirectShow.h"

namespace Platform {

class VideoMixingRenderer9 : public IBaseFilter, public IVMRFilterConfig9, public IVMRSurfaceAllocatorNotify9 {
public:
    VideoMixingRenderer9();

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT Stop() override;
    HRESULT SetRenderingMode(DWORD mode) override;
    HRESULT AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) override;
    HRESULT SetD3DDevice(IDirect3DDevice9* device, HMONITOR monitor) override;
    HRESULT AllocateSurfaceHelper(VMR9AllocationInfo* info, DWORD* buffers, IDirect3DSurface9** surfaces) override;

    // What a graph's streaming thread drives. Frames of this size come next
    // (the allocator is asked for surfaces of `format`).
    HRESULT BeginStream(UINT width, UINT height, D3DFORMAT format);
    // One frame of 32-bit pixels (B, G, R, X bytes; rows top first), shown
    // from `start` to `end`. S_FALSE when no presenter takes it.
    HRESULT DeliverFrame(const uint8_t* pixels, int pitch, REFERENCE_TIME start, REFERENCE_TIME end);
    void EndStream();

    DWORD RenderingMode() const { return m_mode; }
    HMONITOR Monitor() const { return m_monitor; }

private:
    ~VideoMixingRenderer9() override;
    // The allocator and presenter with a reference each (both null without an allocator).
    bool TakeAllocator(IVMRSurfaceAllocator9** allocator, IVMRImagePresenter9** presenter, DWORD_PTR* userId);
    HRESULT Initialize(IVMRSurfaceAllocator9* allocator, DWORD_PTR userId);

    std::atomic<ULONG> m_references{1};
    std::mutex m_lock;
    DWORD m_mode = VMR9Mode_Windowed;
    IVMRSurfaceAllocator9* m_allocator = nullptr;
    DWORD_PTR m_userId = 0;
    IDirect3DDevice9* m_device = nullptr;
    HMONITOR m_monitor = nullptr;
    // The stream, touched by the streaming thread only.
    bool m_streaming = false;
    bool m_presenting = false;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_format = D3DFMT_X8R8G8B8;
    DWORD m_buffers = 0;
    DWORD m_next = 0;
};

} // namespace Platform
