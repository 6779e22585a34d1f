/*
 * Checks the video allocator's COM behaviour in two stages: first the error codes it gives with no
 * renderer or device, then the life of its surfaces once both are there. The stages share one
 * allocator, so the reference counts of the first carry over into the second.
 */
#include <gtest/gtest.h>

#include "App/Video/VideoFixture.h"
#include "Platform/Video/VideoMixingRenderer9.h"

namespace {

using AllocatorTest = VideoFixture;

TEST_F(AllocatorTest, InterfacesAndTheirErrors)
{
    auto* a = new Allocator(&app);
    void* object = nullptr;
    EXPECT_EQ(a->QueryInterface(IID_IVMRImagePresenter9, nullptr), E_POINTER);
    EXPECT_EQ(a->QueryInterface(IID_IGraphBuilder, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(a->QueryInterface(IID_IVMRImagePresenter9, &object), S_OK);
    auto* presenter = static_cast<IVMRImagePresenter9*>(object);
    EXPECT_EQ(static_cast<void*>(presenter), static_cast<void*>(static_cast<IVMRImagePresenter9*>(a)));
    ASSERT_EQ(a->QueryInterface(IID_IUnknown, &object), S_OK);
    // IUnknown has to resolve to one fixed base, because COM compares objects by that pointer.
    EXPECT_EQ(object, static_cast<IVMRSurfaceAllocator9*>(a));
    // One count from new, two from the successful queries and this one make 4. The three releases
    // below leave the first.
    EXPECT_EQ(presenter->AddRef(), 4u) << "one count behind both interfaces";
    presenter->Release();
    presenter->Release();
    a->Release();

    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(a->GetSurface(0, 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(a->GetSurface(0, 0, 0, &surface), E_FAIL) << "no surfaces yet";
    VMR9AllocationInfo info{VMR9AllocFlag_OffscreenSurface, 32, 32, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, 1, {}, {}};
    DWORD buffers = 1;
    // The missing count is reported before the missing renderer.
    EXPECT_EQ(a->InitializeDevice(0, &info, nullptr), E_POINTER);
    EXPECT_EQ(a->InitializeDevice(0, &info, &buffers), E_FAIL) << "no renderer to ask";
    EXPECT_EQ(a->AdviseNotify(nullptr), E_FAIL);
    EXPECT_EQ(a->PresentImage(0, nullptr), E_POINTER);
    VMR9PresentationInfo frame{};
    EXPECT_EQ(a->PresentImage(0, &frame), E_POINTER) << "a frame without a surface";

    // With a renderer and a device: two texture surfaces, asked for one by one.
    a->UpdateDevice();
    auto* renderer = new Platform::VideoMixingRenderer9;
    EXPECT_EQ(a->AdviseNotify(renderer), S_OK);
    EXPECT_EQ(renderer->Monitor(), AppFramework_DX9::Direct3D()->GetAdapterMonitor(0));
    buffers = 2;
    ASSERT_EQ(a->InitializeDevice(0, &info, &buffers), S_OK);
    // The texture flag is added to the caller's own structure, next to the flag already there.
    EXPECT_EQ(info.dwFlags, DWORD(VMR9AllocFlag_OffscreenSurface | VMR9AllocFlag_TextureSurface));
    EXPECT_EQ(a->SurfaceCount(), 2u);
    ASSERT_EQ(a->GetSurface(0, 1, 0, &surface), S_OK);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(surface->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&texture)), S_OK);
    texture->Release();
    // The failed call has to leave the pointer alone: the next line releases the surface of index
    // 1 through it.
    EXPECT_EQ(a->GetSurface(0, 2, 0, &surface), E_FAIL) << "past the count";
    surface->Release();
    EXPECT_EQ(a->TerminateDevice(0), S_OK);
    EXPECT_EQ(a->SurfaceCount(), 0u);
    a->Release();
    renderer->Release();
}

} // namespace
