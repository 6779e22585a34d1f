// 10,000 particle quads through PCParticleRender (one batch: the states
// once, then each quad's matrix and two textured, coloured triangles through
// Win32DX8_Draw) on the GL device over llvmpipe (EGL surfaceless), beside
// the device drawing the same 60,000 vertices itself from one interleaved
// array. Items are quads. llvmpipe draws on threads of its own: the figures
// are the process's CPU time (every thread), each round ending with glFinish.
// On a shared machine take them with LP_NUM_THREADS=0 on one pinned core:
// llvmpipe then draws in the calling thread; a drawing thread on the same
// core spins while it waits, and the process's clock swings with it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/Particle/Render/PCParticleRender.h"

namespace {

constexpr int kQuads = 10000;

struct NoStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 0; }
};

struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoStates; }
};

// Small quads on a 100 x 100 grid in clip space, each with its own matrix.
struct Quads {
    std::vector<Matrix> transforms;
    std::vector<uint32_t> colours;
    float corners[4][2] = {{-0.004f, -0.004f}, {0.004f, -0.004f}, {0.004f, 0.004f}, {-0.004f, 0.004f}};
    std::vector<uint8_t> interleaved;

    Quads()
    {
        static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        interleaved.resize(size_t(kQuads) * 6 * 36);
        for (int i = 0; i < kQuads; ++i) {
            Matrix m;
            m.SetIdentity();
            m.m[3][0] = -0.9f + 1.8f * float(i % 100) / 100.0f;
            m.m[3][1] = -0.9f + 1.8f * float(i / 100) / 100.0f;
            m.m[3][2] = 0.5f;
            transforms.push_back(m);
            colours.push_back(0x80000000u | uint32_t(i));
            const uint32_t argb = Win32DX8_Draw::ToArgb(colours.back());
            for (int k = 0; k < 6; ++k) {
                uint8_t* v = interleaved.data() + (size_t(i) * 6 + size_t(k)) * 36;
                const int c = kOrder[k];
                const float position[3] = {m.m[3][0] + corners[c][0], m.m[3][1] + corners[c][1], 0.5f};
                const float normal[3] = {0.0f, 0.0f, 0.0f};
                std::memcpy(v, position, 12);
                std::memcpy(v + 12, normal, 12);
                std::memcpy(v + 24, &argb, 4);
                std::memcpy(v + 28, uv[c], 8);
            }
        }
    }
};

Platform::GlDevice* MakeGlDevice(benchmark::State& state)
{
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 256;
    p.BackBufferHeight = 256;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    if (!device)
        state.SkipWithError(error.c_str());
    return device;
}

void GlParticleQuads10000(benchmark::State& state)
{
    Platform::GlDevice* device = MakeGlDevice(state);
    if (!device)
        return;
    Quads quads;
    Parts parts;
    SetEnginePartFactory(&parts);
    {
        Win32DX8_Engine engine;
        engine.Init(nullptr, nullptr);
        engine.InitDeviceObjects(device);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->BeginScene();
        PCParticleRender render(&engine);
        for (auto _ : state) {
            render.BeginBatch(1, -1);
            for (int i = 0; i < kQuads; ++i)
                render.DrawBatchQuad(quads.transforms[size_t(i)], quads.colours[size_t(i)], quads.corners);
            render.EndBatch();
            // The device may hold the last draws back until the scene ends.
            device->EndScene();
            glFinish();
            device->BeginScene();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
        device->EndScene();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    SetEnginePartFactory(nullptr);
    device->Release();
}

void GlDeviceDrawsTheVertices(benchmark::State& state)
{
    Platform::GlDevice* device = MakeGlDevice(state);
    if (!device)
        return;
    Quads quads;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetFVF(Win32DX8_Draw::kWorldFormat);
    device->BeginScene();
    for (auto _ : state) {
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kQuads * 2, quads.interleaved.data(), 36);
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
    device->EndScene();
    device->Release();
}

} // namespace

BENCHMARK(GlParticleQuads10000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(GlDeviceDrawsTheVertices)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
