#pragma once
// The DirectShow interfaces the video player calls: the filter graph with its
// media control and media events, filters, and the Video Mixing Renderer 9
// with the allocator-presenter interfaces a program implements for it.
// Objects come from CoCreateInstance, which asks the installed backend for
// its graphs (Platform/Video/FilterGraphFactory.h).
#include <cstdint>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Win32/Com.h"

using WCHAR = wchar_t;
using OAHWND = LONG_PTR;
using OAFilterState = LONG;
using REFERENCE_TIME = int64_t; // 100 ns units
using DWORD_PTR = uintptr_t;

struct SIZE {
    LONG cx;
    LONG cy;
};

enum FILTER_STATE : LONG {
    State_Stopped = 0,
    State_Paused = 1,
    State_Running = 2,
};

// Graph events.
constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;

constexpr HRESULT VFW_S_DUPLICATE_NAME = HRESULT(0x00040222u);
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = HRESULT(0x00040237u);
constexpr HRESULT VFW_E_NOT_FOUND = HRESULT(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_RENDER = HRESULT(0x80040218u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = HRESULT(0x8004022Fu);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = HRESULT(0x80040240u);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = HRESULT(0x8004025Fu);
constexpr HRESULT VFW_E_WRONG_STATE = HRESULT(0x80040227u);

inline constexpr IID IID_IBaseFilter = KavanId(0x20);
inline constexpr IID IID_IGraphBuilder = KavanId(0x21);
inline constexpr IID IID_IMediaControl = KavanId(0x22);
inline constexpr IID IID_IMediaEventEx = KavanId(0x23);
inline constexpr IID IID_IVMRFilterConfig9 = KavanId(0x24);
inline constexpr IID IID_IVMRSurfaceAllocatorNotify9 = KavanId(0x25);
inline constexpr IID IID_IVMRSurfaceAllocator9 = KavanId(0x26);
inline constexpr IID IID_IVMRImagePresenter9 = KavanId(0x27);
inline constexpr CLSID CLSID_FilterGraph = KavanId(0x40);
inline constexpr CLSID CLSID_VideoMixingRenderer9 = KavanId(0x41);

class IBaseFilter : public IUnknown {
public:
    virtual HRESULT Stop() = 0;
};

class IGraphBuilder : public IUnknown {
public:
    // A name already taken gets " 0001", " 0002" ... appended.
    virtual HRESULT AddFilter(IBaseFilter* filter, const WCHAR* name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // The filter with a reference added; VFW_E_NOT_FOUND when none has the name.
    virtual HRESULT FindFilterByName(const WCHAR* name, IBaseFilter** filter) = 0;
    // Builds the playback chain of a file: its video goes to the renderer in
    // the graph, each audio stream to an audio renderer the graph adds.
    virtual HRESULT RenderFile(const WCHAR* file, const WCHAR* playList) = 0;
    virtual HRESULT Abort() = 0;
};

class IMediaControl : public IUnknown {
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG timeoutMs, OAFilterState* state) = 0;
};

class IMediaEventEx : public IUnknown {
public:
    // E_ABORT when no event waits within the timeout.
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
    // Every event queued posts `message` (wParam 0, lParam `instance`) to the window.
    virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) = 0;
};

// The Video Mixing Renderer 9.
enum VMR9Mode : DWORD {
    VMR9Mode_Windowed = 0x1,
    VMR9Mode_Windowless = 0x2,
    VMR9Mode_Renderless = 0x4,
};

enum VMR9SurfaceAllocationFlags : DWORD {
    VMR9AllocFlag_3DRenderTarget = 0x1,
    VMR9AllocFlag_DXVATarget = 0x2,
    VMR9AllocFlag_TextureSurface = 0x4,
    VMR9AllocFlag_OffscreenSurface = 0x8,
};

struct VMR9AllocationInfo {
    DWORD dwFlags;
    DWORD dwWidth;
    DWORD dwHeight;
    D3DFORMAT Format;
    D3DPOOL Pool;
    DWORD MinBuffers;
    SIZE szAspectRatio;
    SIZE szNativeSize;
};

struct VMR9PresentationInfo {
    DWORD dwFlags;
    IDirect3DSurface9* lpSurf;
    REFERENCE_TIME rtStart;
    REFERENCE_TIME rtEnd;
    SIZE szAspectRatio;
    RECT rcSrc;
    RECT rcDst;
    DWORD dwReserved1;
    DWORD dwReserved2;
};

class IVMRFilterConfig9 : public IUnknown {
public:
    virtual HRESULT SetRenderingMode(DWORD mode) = 0;
};

class IVMRSurfaceAllocatorNotify9;

// Implemented by the program: gives the renderer its surfaces.
class IVMRSurfaceAllocator9 : public IUnknown {
public:
    virtual HRESULT InitializeDevice(DWORD_PTR userId, VMR9AllocationInfo* info, DWORD* buffers) = 0;
    virtual HRESULT TerminateDevice(DWORD_PTR userId) = 0;
    virtual HRESULT GetSurface(DWORD_PTR userId, DWORD index, DWORD flags, IDirect3DSurface9** surface) = 0;
    virtual HRESULT AdviseNotify(IVMRSurfaceAllocatorNotify9* notify) = 0;
};

// Implemented by the program: shows each frame (called on the streaming thread).
class IVMRImagePresenter9 : public IUnknown {
public:
    virtual HRESULT StartPresenting(DWORD_PTR userId) = 0;
    virtual HRESULT StopPresenting(DWORD_PTR userId) = 0;
    virtual HRESULT PresentImage(DWORD_PTR userId, VMR9PresentationInfo* info) = 0;
};

// The renderer's side of the allocator.
class IVMRSurfaceAllocatorNotify9 : public IUnknown {
public:
    // The allocator (with its presenter) the renderer uses; null drops it.
    virtual HRESULT AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) = 0;
    virtual HRESULT SetD3DDevice(IDirect3DDevice9* device, HMONITOR monitor) = 0;
    // Makes `*buffers` surfaces on the device set last, as the flags ask
    // (textures' level-0 surfaces, offscreen surfaces or render targets).
    virtual HRESULT AllocateSurfaceHelper(VMR9AllocationInfo* info, DWORD* buffers, IDirect3DSurface9** surfaces) = 0;
};

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object);
