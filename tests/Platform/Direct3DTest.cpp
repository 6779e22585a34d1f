/*
 * Checks the Direct3D 9 and D3DX calls on the headless backend, from adapter queries and device
 * creation to DDS images and error names. A device test installs the backend, creates the
 * IDirect3D9 object and from it the device, then compares results with the calls and state the
 * backend keeps. Script queues results for later calls of one name, which is how losses and
 * failures are played. Loading tests write DDS files into a temporary folder and load them into
 * memory surfaces, whose pixels can be read directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <sys/resource.h>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/DdsImage.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"

namespace {

// The format is that of the desktop mode the adapter reports, since a windowed device has to match
// it. The sizes are parameters so that a reset can ask for others.
D3DPRESENT_PARAMETERS Windowed(UINT w = 640, UINT h = 480)
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = w;
    p.BackBufferHeight = h;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    return p;
}

TEST(Direct3D, DefaultAdapterAnswersEnumerationAndChecks)
{
    Platform::UseHeadless();
    EXPECT_EQ(Direct3DCreate9(30), nullptr) << "only the version the program was built for";
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STRNE(id.Description, "");
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 8u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A2R10G10B10), 0u);
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 8, &mode), D3DERR_INVALIDCALL);

    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    // The last argument is the windowed flag. The same 16-bit pair is refused for a window on the
    // 32-bit desktop and accepted full screen.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE)
        << "a window renders in the desktop's format";
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
    D3DCAPS9 caps{};
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D24X4S4),
              D3DERR_NOTAVAILABLE);
    DWORD quality = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &quality),
              D3D_OK);
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, D3DMULTISAMPLE_2_SAMPLES,
                                              &quality),
              D3DERR_NOTAVAILABLE);
    d3d->Release();

    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.SetDirect3DAvailable(false);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST(Direct3D, DeviceRecordsCallsAndFollowsScripts)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = Windowed();
    IDirect3DDevice9* device = nullptr;
    // A scripted result is used up by one call. The first CreateDevice fails and leaves the
    // pointer null, and the next one finds the script empty and succeeds.
    h.Script("CreateDevice", {E_OUTOFMEMORY});
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &p, &device), E_OUTOFMEMORY);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &p, &device), D3D_OK);
    ASSERT_EQ(h.Device(), device);

    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    D3DRECT r{1, 2, 3, 4};
    // A count of 1 without a rectangle contradicts itself and is refused, while a count of 0 with
    // null clears the whole target.
    EXPECT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(1, &r, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
    // The refused call and the depth-only clear both pass colour 0, but neither touches the
    // target, so the first colour stays.
    EXPECT_EQ(h.Device()->LastClearColour(), 0xFF102030u);
    EXPECT_EQ(device->EndScene(), D3D_OK) << "an end without a begin is tolerated";
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_TRUE(h.Device()->InScene());

    const std::vector<std::string>& calls = h.Calls();
    auto has = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) != calls.end(); };
    // Calls are recorded with plain numbers: state 52 is D3DRS_STENCILENABLE, flags 1 and 2 are
    // target and depth buffer, null is written out and a colour is eight hex digits without a
    // prefix.
    EXPECT_TRUE(has("Device.SetRenderState(52, 1)"));
    EXPECT_TRUE(has("Device.Clear(0, null, 1, ff102030, 1, 0)"));
    EXPECT_TRUE(has("Device.Clear(1, {1,2,3,4}, 2, 00000000, 0.5, 0)"));

    h.Script("Present", {D3DERR_DEVICELOST});
    // Plays a device that is lost, then ready for a reset, then usable. With both results spent
    // the third query gives D3D_OK, though no reset was made.
    h.Script("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // A reset puts the states back to their defaults and resizes the back buffer.
    D3DPRESENT_PARAMETERS bigger = Windowed(800, 600);
    h.Script("Reset", {E_FAIL});
    EXPECT_EQ(device->Reset(&bigger), E_FAIL);
    DWORD value = 0;
    device->GetRenderState(D3DRS_STENCILENABLE, &value);
    EXPECT_EQ(value, 1u) << "a failed reset changes nothing";
    ASSERT_EQ(device->Reset(&bigger), D3D_OK);
    device->GetRenderState(D3DRS_STENCILENABLE, &value);
    EXPECT_EQ(value, 0u);
    // This default is not zero, so it tells a true return to the defaults from merely zeroing the
    // states.
    device->GetRenderState(D3DRS_STENCILFUNC, &value);
    EXPECT_EQ(value, D3DCMP_ALWAYS);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    back->Release();
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);

    device->Release();
    EXPECT_EQ(h.Device(), nullptr);
    d3d->Release();
}

TEST(Direct3D, DdsBlocksDecodeThreeColourDxt1AndDxt3AlphaInTexelOrder)
{
    // Equal colours are three-colour mode: index 3 is transparent black.
    std::vector<uint8_t> equal = Tools::MakeDdsDxt1(4, 4, 0xF800, 0xF800, 3);
    Platform::DdsImage dxt1;
    ASSERT_TRUE(Platform::DecodeDds(equal.data(), equal.size(), 1, dxt1));
    // With the first colour larger than the second, index 3 would be an opaque blend. Equal
    // colours give 0, alpha included.
    EXPECT_EQ(dxt1.levels[0][0], 0u);
    EXPECT_EQ(dxt1.levels[0][15], 0u);

    // DXT3: texel i's alpha nibble is nibble i of the block, low nibble first.
    std::vector<uint8_t> dds = Tools::MakeDdsDxt5(4, 4, 0x001F, 0x001F, 0, 0);
    // Bytes 84 to 87 hold the format code, so this turns "DXT5" into "DXT3". The block size is the
    // same, but the first eight bytes now mean plain alpha nibbles.
    dds[84 + 3] = '3';
    // The block starts at 128, after the 4-byte magic and the 124-byte header. Byte k gets texel
    // 2k in its low nibble and 2k + 1 in the high one, so k = 3 gives 0x76.
    for (int k = 0; k < 8; ++k)
        dds[128 + size_t(k)] = uint8_t((2 * k) | (2 * k + 1) << 4);
    Platform::DdsImage dxt3;
    ASSERT_TRUE(Platform::DecodeDds(dds.data(), dds.size(), 1, dxt3));
    // Multiplying by 17 repeats the nibble to fill eight bits: 5 becomes 0x55 and 15 becomes 0xFF.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(dxt3.levels[0][i], (i * 17) << 24 | 0x0000FFu) << i;
}

TEST(Direct3D, CursorImageLoadsFromDdsAndIsCopied)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    TestSupport::TempDir temp;
    const std::string& dir = temp.Path();
    std::vector<uint32_t> argb(4 * 4, 0x80FF0000u);
    argb[0] = 0xFF00FF00u;
    ASSERT_TRUE(Tools::WriteFile(dir + "/Cursor.DDS", Tools::MakeDdsArgb(4, 4, argb)));
    ASSERT_TRUE(Tools::WriteFile(dir + "/blue.dds", Tools::MakeDdsDxt1(8, 8, 0x001F, 0x0000, 0)));
    ASSERT_TRUE(Tools::WriteFile(dir + "/bad.dds", {'D', 'D', 'S', ' ', 1, 2}));

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = Windowed();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &p, &device), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);

    // Backslashes and a different case find the file.
    std::string windowsPath = dir + "\\cursor.dds";
    ASSERT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, windowsPath.c_str(), nullptr, D3DX_DEFAULT, 0,
                                       nullptr),
              D3D_OK);
    // The headless device's surface is a MemorySurface, so the cast gives direct access to pixels
    // without a lock. It adds no reference and is good only while the surface is held.
    auto* memory = static_cast<Platform::MemorySurface*>(surface);
    EXPECT_EQ(memory->Pixel(0, 0), 0xFF00FF00u) << "scaled 4 x 4 -> 32 x 32 by nearest texel";
    // 32 / 4 = 8 pixels fall to each texel, so 7 still shows the first one and 8 is already the
    // second.
    EXPECT_EQ(memory->Pixel(7, 7), 0xFF00FF00u);
    EXPECT_EQ(memory->Pixel(8, 0), 0x80FF0000u);
    ASSERT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, (dir + "/blue.dds").c_str(), nullptr, D3DX_DEFAULT,
                                       0, nullptr),
              D3D_OK);
    EXPECT_EQ(memory->Pixel(31, 31), 0xFF0000FFu);
    // The failed loads from here on leave the blue image in place, and the cursor check further
    // down relies on that.
    EXPECT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, (dir + "/bad.dds").c_str(), nullptr, D3DX_DEFAULT,
                                       0, nullptr),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, (dir + "/none.dds").c_str(), nullptr, D3DX_DEFAULT,
                                       0, nullptr),
              D3DXERR_INVALIDDATA);
    // A folder is no image, whichever way it is read.
    EXPECT_EQ(D3DXLoadSurfaceFromFileA(surface, nullptr, nullptr, dir.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr),
              D3DXERR_INVALIDDATA);
    IDirect3DTexture9* fromFolder = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileExA(device, dir.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                           &fromFolder),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(fromFolder, nullptr);

    ASSERT_EQ(device->SetCursorProperties(0, 0, surface), D3D_OK);
    // The test drops its references before looking at the cursor, so the pixel has to come from
    // what the device kept.
    surface->Release();
    texture->Release();
    ASSERT_NE(h.Device()->CursorImage(), nullptr);
    EXPECT_EQ(h.Device()->CursorImage()->Pixel(31, 31), 0xFF0000FFu) << "the device keeps its own copy";
    EXPECT_EQ(device->ShowCursor(TRUE), FALSE);
    EXPECT_TRUE(h.Device()->CursorVisible());
    device->Release();
    d3d->Release();
}

// The largest peak of resident memory so far, in KiB.
long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A header that promises a 16384 x 16384 image the file does not hold is
// refused before any room is made for the image (1 GiB of pixels).
TEST(Direct3D, DdsHeaderWithoutItsDataIsRefusedBeforeAllocating)
{
    Platform::UseHeadless();
    TestSupport::TempDir temp;
    // Takes the bytes by value and cuts them after the 128-byte header, so no pixels remain.
    // Height and width are little-endian: the bytes 00 40 00 00 read as 0x4000, which is 16384.
    auto headerOnly = [](std::vector<uint8_t> dds) {
        dds.resize(128);
        for (size_t at : {12u, 16u}) {  // height, width
            dds[at] = 0;
            dds[at + 1] = 0x40;
            dds[at + 2] = dds[at + 3] = 0;
        }
        return dds;
    };
    // The two files promise different amounts of data: half a byte per pixel for DXT1, 128 MiB
    // here, and four bytes per pixel for ARGB, 1 GiB.
    std::string dxt1 = temp.Write("huge-dxt1.dds", headerOnly(Tools::MakeDdsDxt1(4, 4, 0x001F, 0, 0)));
    std::string argb = temp.Write("huge-argb.dds", headerOnly(Tools::MakeDdsArgb(1, 1, {0xFFFFFFFFu})));
    Platform::MemorySurface surface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    long before = PeakResidentKiB();
    for (const std::string& file : {dxt1, argb})
        EXPECT_EQ(D3DXLoadSurfaceFromFileA(&surface, nullptr, nullptr, file.c_str(), nullptr, D3DX_DEFAULT, 0, nullptr),
                  D3DXERR_INVALIDDATA);
    // The peak never falls, so the difference is new growth. 64 MiB leaves room for ordinary use
    // but not for 16384 x 16384 x 4 bytes of pixels.
    EXPECT_LT(PeakResidentKiB() - before, 64 * 1024) << "KiB of new peak resident memory";
}

TEST(Direct3D, ErrorTableNamesTheCodesTheProgramMeets)
{
    EXPECT_STREQ(DXGetErrorString9A(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_EQ(unsigned(D3DERR_DEVICELOST), 0x88760868u);
    EXPECT_EQ(unsigned(D3DERR_DEVICENOTRESET), 0x88760869u);
    EXPECT_EQ(unsigned(D3DERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
    EXPECT_EQ(unsigned(D3DERR_DRIVERINTERNALERROR), 0x88760827u);
    EXPECT_STREQ(DXGetErrorString9A(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_NE(DXGetErrorDescription9A(D3DOK_NOAUTOGEN), nullptr);
    // An unknown code gets a null pointer and no substitute text, so a caller has to check the
    // result before printing it.
    EXPECT_EQ(DXGetErrorString9A(HRESULT(0x82000001u)), nullptr);
}

} // namespace
