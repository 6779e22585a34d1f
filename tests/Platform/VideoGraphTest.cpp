/*
 * Checks video playback on the headless backend: creating filter graphs and renderers through COM,
 * taking a graph from its filters to the completion event, allocating a renderer's surfaces, and
 * the device calls that copy and draw pictures. Each test selects the backend first, because
 * CoCreateInstance depends on the one installed. References are released by hand, and LiveGraphs
 * returning to zero shows that no graph was left behind. Window messages are collected by Record
 * in a vector that outlives the single test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Headless/HeadlessVideo.h"
#include "Platform/Video/DirectShow.h"
#include "Platform/Video/FilterGraph.h"
#include "Platform/Video/VideoMixingRenderer9.h"
#include "Platform/Win32/Win32.h"

namespace {

std::vector<MSG> g_messages;

// Notes the message, then passes it to the default handling, so the window is created and
// destroyed as usual. The time and position fields stay zero.
LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_messages.push_back(MSG{window, message, wParam, lParam, 0, {}});
    return DefWindowProcA(window, message, wParam, lParam);
}

// The caller owns the one reference of the new object. A failure is reported with EXPECT because
// ASSERT cannot be used in a function that returns a value.
template <typename T>
T* Create(REFCLSID classId, REFIID iid)
{
    T* object = nullptr;
    EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object)), S_OK);
    return object;
}

TEST(VideoGraph, CoCreateInstanceMakesGraphsAndRenderers)
{
    Platform::UseHeadless();
    // Starts as a non-null value, so the null found after the refused aggregation must have been
    // written by the call.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, 0, IID_IGraphBuilder, nullptr), E_POINTER);
    auto* outer = Create<IBaseFilter>(CLSID_VideoMixingRenderer9, IID_IBaseFilter);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, outer, 0, IID_IGraphBuilder, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    // An interface id passed as the class id is an unknown class. The two calls after it name
    // known classes but ask for an interface that belongs to the other one.
    EXPECT_EQ(CoCreateInstance(IID_IMediaControl, nullptr, 0, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, 0, IID_IMediaControl, &object), E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, 0, IID_IVMRFilterConfig9, &object), E_NOINTERFACE);
    outer->Release();
    EXPECT_EQ(Platform::UseHeadless().Video().LiveGraphs(), 0u) << "what was refused is released";
    // A backend without video makes nothing.
    Platform::Backend none;
    Platform::Install(&none);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, 0, IID_IGraphBuilder, &object), REGDB_E_CLASSNOTREG);
    // The installed backend is a local variable, so it has to be taken out before it goes out of
    // scope.
    Platform::Install(nullptr);
}

TEST(VideoGraph, FiltersEventsAndTheNotifyWindow)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Record;
    wc.lpszClassName = "VideoTest";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "VideoTest", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Creating the window may already have sent messages to Record; only those that come later are
    // counted.
    g_messages.clear();
    Platform::HeadlessVideoFile file;
    // The two audio streams account for the two sound devices expected in the filter list below.
    file.audioStreams = 2;
    file.frames = {0xFF000000u};
    h.Video().AddFile("v.avi", file);

    auto* graph = Create<IGraphBuilder>(CLSID_FilterGraph, IID_IGraphBuilder);
    auto* control = Create<IMediaControl>(CLSID_FilterGraph, IID_IMediaControl);
    control->Release(); // another graph; this one goes at once
    EXPECT_EQ(h.Video().LiveGraphs(), 1u);
    // Asked of this graph, so control and events both act on it, and each holds a reference to it
    // until the end of the test.
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    IMediaEventEx* events = nullptr;
    graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
    auto* renderer = Create<IBaseFilter>(CLSID_VideoMixingRenderer9, IID_IBaseFilter);

    EXPECT_EQ(graph->AddFilter(renderer, L"R"), S_OK);
    EXPECT_EQ(graph->AddFilter(renderer, L"R"), E_INVALIDARG) << "a filter is in a graph once";
    auto* second = Create<IBaseFilter>(CLSID_VideoMixingRenderer9, IID_IBaseFilter);
    // A name already in use is a success with a warning: the filter goes in under the name with a
    // number added, which the search below finds.
    EXPECT_EQ(graph->AddFilter(second, L"R"), VFW_S_DUPLICATE_NAME);
    IBaseFilter* found = nullptr;
    ASSERT_EQ(graph->FindFilterByName(L"R 0001", &found), S_OK);
    EXPECT_EQ(found, second);
    // The search handed out a reference of its own. A search that finds nothing writes null over
    // the old pointer.
    found->Release();
    EXPECT_EQ(graph->FindFilterByName(L"nothing", &found), VFW_E_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(graph->RemoveFilter(second), S_OK);
    EXPECT_EQ(graph->RemoveFilter(second), VFW_E_NOT_IN_GRAPH);
    second->Release();

    EXPECT_EQ(control->Run(), VFW_E_WRONG_STATE) << "nothing rendered";
    // A file that cannot be found does not use up the graph: the next RenderFile succeeds, and
    // only the one after that is refused.
    EXPECT_EQ(graph->RenderFile(L"missing.avi", nullptr), HRESULT_FILE_NOT_FOUND);
    ASSERT_EQ(graph->RenderFile(L"v.avi", nullptr), S_OK);
    EXPECT_EQ(graph->RenderFile(L"v.avi", nullptr), VFW_E_WRONG_STATE) << "one file a graph";
    // The picture goes to the renderer that was added beforehand, so no further video filter
    // appears. Each audio stream adds a sound device, the second with a number to keep the names
    // apart.
    EXPECT_EQ(dynamic_cast<Platform::FilterGraph*>(graph)->FilterNames(),
              (std::vector<std::string>{"R", "Default DirectSound Device", "Default DirectSound Device 0002"}));

    LONG code = 0;
    LONG_PTR a = 0, b = 0;
    // A timeout of zero returns at once, with E_ABORT when no event is queued.
    EXPECT_EQ(events->GetEvent(&code, &a, &b, 0), E_ABORT);
    // Set before Run so that the completion is announced. The message only says that an event is
    // waiting and carries the 77 back in lParam; the event itself is fetched with GetEvent.
    EXPECT_EQ(events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_USER + 10, 77), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    OAFilterState state = State_Stopped;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    EXPECT_EQ(h.Video().RunToEnd(), 1);
    ASSERT_EQ(events->GetEvent(&code, &a, &b, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(events->GetEvent(&code, &a, &b, 0), E_ABORT) << "one completion";
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].message, WM_USER + 10);
    EXPECT_EQ(g_messages[0].lParam, 77);
    EXPECT_EQ(control->Stop(), S_OK);
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);
    // All three pointers lead to the same graph, which goes only with the last of them.
    events->Release();
    control->Release();
    graph->Release();
    renderer->Release();
    EXPECT_EQ(h.Video().LiveGraphs(), 0u);
    DestroyWindow(window);
}

TEST(VideoGraph, TheRenderersSurfaceHelper)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 320;
    p.BackBufferHeight = 240;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &p, &device), D3D_OK);
    auto* vmr = new Platform::VideoMixingRenderer9;
    VMR9AllocationInfo info{VMR9AllocFlag_TextureSurface, 64, 32, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, 2, {}, {}};
    // Must not exceed the slots in surfaces, since the helper writes one pointer for each buffer.
    DWORD buffers = 2;
    IDirect3DSurface9* surfaces[2] = {};
    EXPECT_EQ(vmr->AllocateSurfaceHelper(&info, &buffers, surfaces), E_FAIL) << "no device yet";
    EXPECT_EQ(vmr->SetD3DDevice(nullptr, nullptr), E_POINTER);
    ASSERT_EQ(vmr->SetD3DDevice(device, d3d->GetAdapterMonitor(0)), S_OK);
    ASSERT_EQ(vmr->AllocateSurfaceHelper(&info, &buffers, surfaces), S_OK);
    IDirect3DTexture9* texture = nullptr;
    // With the texture flag a surface is a level of a texture, and GetContainer returns that
    // texture with a new reference.
    ASSERT_EQ(surfaces[1]->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&texture)), S_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    // The level shares its texture's count: the texture lives as long as its surface.
    EXPECT_EQ(texture->References(), 2u);
    // Of the two references counted, one came from GetContainer. Giving it back leaves the
    // surface's own, so releasing the surface below also ends the texture.
    texture->Release();
    for (IDirect3DSurface9* s : surfaces)
        s->Release();

    // The flags still ask for textures here. The same format works once they ask for off-screen
    // surfaces, which then have no texture as container.
    info.Format = D3DFMT_YUY2;
    EXPECT_EQ(vmr->AllocateSurfaceHelper(&info, &buffers, surfaces), D3DERR_NOTAVAILABLE) << "no YUV textures";
    info.dwFlags = VMR9AllocFlag_OffscreenSurface;
    ASSERT_EQ(vmr->AllocateSurfaceHelper(&info, &buffers, surfaces), S_OK);
    EXPECT_EQ(surfaces[0]->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&texture)), E_NOINTERFACE);
    for (IDirect3DSurface9* s : surfaces)
        s->Release();
    // The first surface is made and the second fails, so the helper has a finished surface to give
    // up. Its slot must read null, although it still held the pointer released above.
    h.Script("CreateOffscreenPlainSurface", {S_OK, E_OUTOFMEMORY});
    EXPECT_EQ(vmr->AllocateSurfaceHelper(&info, &buffers, surfaces), E_OUTOFMEMORY);
    EXPECT_EQ(surfaces[0], nullptr) << "what was made is released";
    vmr->Release();
    device->Release();
    d3d->Release();
}

TEST(VideoGraph, DeviceCopiesBetweenSurfacesAndDrawsPreTransformedTriangles)
{
    Platform::UseHeadless();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 320;
    p.BackBufferHeight = 240;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), D3D_OK);
    // In a window the headless device reports its back buffer's size and format as the display
    // mode.
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 320u);
    EXPECT_EQ(mode.Format, D3DFMT_A8R8G8B8);

    // A packed YUV picture (grey, then white) stretched into a texture twice its size.
    auto* yuv = new Platform::MemorySurface(4, 2, D3DFMT_YUY2, D3DPOOL_DEFAULT);
    // Two pixels share four bytes, brightness at the even places and colour at the odd ones, where
    // 128 means none. Brightness runs from 16 to 235: (126 - 16) * 255 / 219 is about 128, or
    // 0x80, and 235 gives 255.
    const uint8_t row[8] = {126, 128, 126, 128, 235, 128, 235, 128};
    for (int y = 0; y < 2; ++y)
        std::copy(row, row + 8, yuv->Pixels().begin() + y * 8);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    ASSERT_EQ(device->StretchRect(yuv, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    // The unchecked cast relies on the headless device making its surfaces of this class. At twice
    // the size, pixel (7, 3) comes from (3, 1) of the source, the white half.
    auto* out = static_cast<Platform::MemorySurface*>(level);
    EXPECT_EQ(out->Pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(out->Pixel(7, 3), 0xFFFFFFFFu);
    // The right edge of 9 lies one past the width of 8; such a rectangle is refused, not clipped.
    RECT outside{0, 0, 9, 4};
    EXPECT_EQ(device->StretchRect(yuv, nullptr, level, &outside, D3DTEXF_NONE), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->StretchRect(level, nullptr, yuv, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL)
        << "nothing is written in YUV";
    level->Release();
    target->Release();
    yuv->Release();

    // Member order and size follow the format set below: 16 bytes of position, 4 of colour and 8
    // of texture coordinates, 28 in all.
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    } strip[4] = {};
    EXPECT_EQ(device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3DERR_INVALIDCALL)
        << "outside a scene";
    device->BeginScene();
    // Two triangles of a strip use exactly the four vertices.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, 8), D3DERR_INVALIDCALL) << "stride too short";
    // A bare position takes 12 bytes, so the stride of 28 is now too long instead of too short.
    device->SetFVF(D3DFVF_XYZ);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3DERR_INVALIDCALL)
        << "the stride must match the format";
    device->EndScene();
    device->Release();
    d3d->Release();
}

} // namespace
