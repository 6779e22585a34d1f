// A static mesh file of about 100,000 triangles: its bytes read through the
// file layer, against the file read and built into a mesh resource (vertex
// and index buffers on the state-keeping device; freeing it is not timed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Meshes/MeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MeshLoader.h"
#include "tools/MeshFileWriter.h"

namespace {

// Installed as the text output, so that engine messages neither mix with the results nor cost
// printing time.
void DropLine(const char*) {}

// Unlike the drawing itself, the state cache matters to no figure here, but the engine still asks
// for all three parts.
struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

// 8 leaves of 13 chunks, each a 25 x 20 grid of quads: 104,000 triangles.
std::vector<uint8_t> BigMesh()
{
    Tools::MeshFileWriter w;
    for (int leaf = 0; leaf < 8; ++leaf) {
        const float lo[3] = {float(leaf) * 100.0f, 0, 0}, hi[3] = {float(leaf + 1) * 100.0f, 1, 100};
        std::vector<Tools::MeshFileWriter::Geom> geoms;
        for (int c = 0; c < 13; ++c) {
            std::vector<Tools::MeshFileWriter::Vertex> vertices;
            std::vector<uint32_t> indices;
            // A grid of 25 x 20 quads needs 26 x 21 corners: 546 vertices a chunk.
            for (int z = 0; z <= 20; ++z)
                for (int x = 0; x <= 25; ++x)
                    vertices.push_back({{lo[0] + float(x), float(c), float(z)}, {float(x), float(z)}});
            for (uint32_t z = 0; z < 20; ++z)
                for (uint32_t x = 0; x < 25; ++x) {
                    // The quad's first corner; a row is 26 vertices long, so a + 26 lies one row
                    // further. For z = 1 and x = 2, a is 28 and the triangles are 28, 54, 29 and
                    // 29, 54, 55.
                    const uint32_t a = z * 26 + x;
                    indices.insert(indices.end(), {a, a + 26, a + 1, a + 1, a + 26, a + 27});
                }
            geoms.push_back(Tools::MeshFileWriter::TriangleList(0, 0, vertices, indices));
        }
        w.Root().children.push_back(Tools::MeshFileWriter::Leaf(lo, hi, geoms));
    }
    return w.Build();
}

// What both benchmarks share: an engine on a device that keeps state, and the mesh file on disk
// with its size for the byte rates.
struct Setup {
    std::string path;
    int64_t size = 0;
    Parts parts;
    Platform::ShadowDevice* device = nullptr;
    Win32DX8_Engine* engine = nullptr;

    Setup()
    {
        SetTextOutput(DropLine, nullptr);
        Platform::UseHeadless();
        // The memory manager and purge cache are set up before the engine is made and before any
        // mesh is loaded.
        CreateMemoryManagerAndPurgeCache(0, 0);
        SetEnginePartFactory(&parts);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        device = new Platform::ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, p, Platform::CapableHardwareCaps(0));
        engine = new Win32DX8_Engine();
        engine->Init(nullptr, nullptr);
        engine->InitDeviceObjects(device);
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal. Each run gets a folder of its own.
        char pattern[] = "/tmp/kavan4-bench-XXXXXX";
        path = std::string(mkdtemp(pattern)) + "/big.geo";
        const std::vector<uint8_t> bytes = BigMesh();
        size = int64_t(bytes.size());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Deletes the whole parent folder, so path must stay directly inside the folder that mkdtemp
    // made.
    ~Setup() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
};

// Built by whichever benchmark runs first, before its timed loop; destroyed at the program's end,
// which removes the file.
Setup& Data()
{
    static Setup setup;
    return setup;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    // A failed open ends the program, as a figure without a file would mean nothing.
    FileHandleRef f = g_fileHooks.Open(path.c_str(), "rb");
    if (!f)
        std::abort();
    std::vector<uint8_t> bytes(size_t(g_fileHooks.Length(f)));
    g_fileHooks.Read(f, bytes.data(), int32_t(bytes.size()));
    g_fileHooks.Close(f);
    return bytes;
}

// The baseline: allocating the buffer is timed along with the reading, just as in
// BM_LoadStaticMesh, so subtracting the two leaves the cost of building the mesh.
void BM_ReadMeshFile(benchmark::State& state)
{
    Setup& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFile(data.path));
    state.SetBytesProcessed(state.iterations() * data.size);
}
BENCHMARK(BM_ReadMeshFile)->Unit(benchmark::kMillisecond);

void BM_LoadStaticMesh(benchmark::State& state)
{
    Setup& data = Data();
    for (auto _ : state) {
        // Declared before the Iff, so the bytes are released after the reader that was opened on
        // them.
        std::vector<uint8_t> bytes = ReadFile(data.path);
        Iff file;
        file.openMemory(data.path.c_str(), bytes.data(), bytes.size());
        // The order follows the nesting: FILE is entered first, then MESH inside it, where the
        // loader starts.
        file.seekForm("FILE", 0);
        file.seekForm("MESH", 0);
        int32_t size = 0;
        std::unique_ptr<MeshRsrc> mesh(MeshLoader::Load(file, 0, 0, &size));
        if (!mesh)
            std::abort();
        // Only the loading is timed.
        state.PauseTiming();
        // Freed by hand while the clock stands; left to the end of the scope, it would be freed
        // after ResumeTiming and be counted.
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data.size);
}
BENCHMARK(BM_LoadStaticMesh)->Unit(benchmark::kMillisecond);

} // namespace
