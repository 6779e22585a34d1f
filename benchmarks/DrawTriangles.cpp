// Win32DX8_Draw::DrawTriangles of 32,766 vertices (10,922 small triangles
// over a 256 x 256 target) with positions, colours, texture coordinates and
// normals in the caller's arrays, beside the device's own draw of the same
// vertices already interleaved in memory, on two devices: the GL device on
// llvmpipe (EGL surfaceless), and the state-keeping device of the platform
// layer whose draw only copies the vertices into a store of its own (the
// floor: what is left is the interleaving and the colour conversion). The
// drawing object and the interleaved copy agree on the bytes before timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/OpenGL/GlDevice.h"

namespace {

constexpr int kVertices = 32766;

class CopyingDevice : public Platform::ShadowDevice {
public:
    CopyingDevice() : ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, Parameters(), Platform::CapableHardwareCaps(0))
    {
        BeginScene();
        store.resize(size_t(kVertices) * 36);
    }
    static D3DPRESENT_PARAMETERS Parameters()
    {
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        return p;
    }
    std::vector<uint8_t> store;

protected:
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE, UINT count, const void* vertices, UINT stride) override
    {
        std::memcpy(store.data(), vertices, size_t(count) * 3 * stride);
        benchmark::ClobberMemory();
    }
};

struct Scene {
    std::vector<Vec3> positions, normals;
    std::vector<uint32_t> colours;
    std::vector<float> uvs;
    std::vector<uint8_t> interleaved;

    Scene()
    {
        // Triangles of about two pixels on a 104 x 105 grid in clip space.
        for (int i = 0; i < kVertices; ++i) {
            int t = i / 3, corner = i % 3;
            float x = -0.9f + 1.8f * float(t % 104) / 104.0f, y = -0.9f + 1.8f * float(t / 104) / 105.0f;
            positions.push_back(Vec3{x + (corner == 1 ? 0.015f : 0.0f), y + (corner == 2 ? 0.015f : 0.0f), 0.5f});
            normals.push_back(Vec3{0.0f, 1.0f, 0.0f});
            colours.push_back(0x80000000u | uint32_t(i));
            uvs.push_back(float(i % 13) / 13.0f);
            uvs.push_back(float(i % 17) / 17.0f);
        }
        interleaved.resize(size_t(kVertices) * 36);
        for (int i = 0; i < kVertices; ++i) {
            uint8_t* v = interleaved.data() + size_t(i) * 36;
            uint32_t argb = Win32DX8_Draw::ToArgb(colours[size_t(i)]);
            std::memcpy(v, &positions[size_t(i)], 12);
            std::memcpy(v + 12, &normals[size_t(i)], 12);
            std::memcpy(v + 24, &argb, 4);
            std::memcpy(v + 28, &uvs[size_t(i) * 2], 8);
        }
    }
};

void DrawTriangles32766(benchmark::State& state)
{
    Scene scene;
    auto* device = new CopyingDevice;
    Win32DX8_Draw draw(nullptr);
    draw.RefreshDevice(device);
    draw.DrawTriangles(kVertices, scene.positions.data(), scene.colours.data(), scene.uvs.data(),
                       scene.normals.data());
    if (device->store != scene.interleaved)
        state.SkipWithError("the drawing object and the interleaved vertices disagree");
    for (auto _ : state)
        draw.DrawTriangles(kVertices, scene.positions.data(), scene.colours.data(), scene.uvs.data(),
                           scene.normals.data());
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    draw.ReleaseDevice();
    device->Release();
}

// The GL device with the fixed-function states the drawing object's world triangles use.
Platform::GlDevice* MakeGlDevice(benchmark::State& state)
{
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p = CopyingDevice::Parameters();
    p.BackBufferWidth = 256;
    p.BackBufferHeight = 256;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->BeginScene();
    return device;
}

void GlDrawTriangles32766(benchmark::State& state)
{
    Scene scene;
    Platform::GlDevice* device = MakeGlDevice(state);
    if (!device)
        return;
    Win32DX8_Draw draw(nullptr);
    draw.RefreshDevice(device);
    for (auto _ : state) {
        draw.DrawTriangles(kVertices, scene.positions.data(), scene.colours.data(), scene.uvs.data(),
                           scene.normals.data());
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    draw.ReleaseDevice();
    device->EndScene();
    device->Release();
}

void GlDeviceDrawFromMemory(benchmark::State& state)
{
    Scene scene;
    Platform::GlDevice* device = MakeGlDevice(state);
    if (!device)
        return;
    device->SetFVF(Win32DX8_Draw::kWorldFormat);
    for (auto _ : state) {
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kVertices / 3, scene.interleaved.data(), 36);
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    device->EndScene();
    device->Release();
}

void DeviceDrawFromMemory(benchmark::State& state)
{
    Scene scene;
    auto* device = new CopyingDevice;
    device->SetFVF(Win32DX8_Draw::kWorldFormat);
    for (auto _ : state)
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kVertices / 3, scene.interleaved.data(), 36);
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    device->Release();
}

} // namespace

BENCHMARK(GlDrawTriangles32766)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(GlDeviceDrawFromMemory)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(DrawTriangles32766)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeviceDrawFromMemory)->Unit(benchmark::kMicrosecond);
