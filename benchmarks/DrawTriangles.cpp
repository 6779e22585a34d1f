// Win32DX8_Draw::DrawTriangles of 32,766 vertices (10,922 triangles) with
// positions, colours, texture coordinates and normals in the caller's arrays,
// beside the device's own draw of the same vertices already interleaved in
// memory. The device is the state-keeping device of the platform layer whose
// draw from memory copies the vertices it is given into its own store, as a
// device does with user-memory vertices; the drawing object's cost above it
// is the interleaving and the colour conversion. Both agree on the bytes
// drawn before timing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"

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
        for (int i = 0; i < kVertices; ++i) {
            positions.push_back(Vec3{float(i % 181), float(i / 181), float(i % 7)});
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

BENCHMARK(DrawTriangles32766)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeviceDrawFromMemory)->Unit(benchmark::kMicrosecond);
