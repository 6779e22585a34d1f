// Shader effects on llvmpipe (EGL surfaceless): parsing, compiling both
// stages and linking one effect file in the program; and a two-triangle item
// drawn through Effect_DX9 (Begin, one pass, End) against the same item
// drawn through the fixed-function path.
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/Win32DX8/Render/EffectManager_DX9.h"
#include "Shared/System/Win32DX8/Render/Effect_DX9.h"
#include "tools/SampleEffects.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Measures what shader effects cost, first to create and then to draw with. The sample effects are
// written to a temporary folder, and one benchmark repeatedly creates and releases an effect from
// a file there. The other draws 2,000 quads per round, each with its own world matrix, either
// through an effect obtained from the effect manager or through the device's fixed-function
// states. Both variants share one function, so device, texture, vertices and loop are the same and
// the difference lies in how an item is drawn.
constexpr int kItems = 2000;

// The member order is the one kMeshFvf implies: position, normal, colour, texture coordinates, 12
// + 12 + 4 + 8 = 36 bytes. Change both together.
struct MeshVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
const MeshVertex kQuad[6] = {{-0.5f, -0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 1}, {0.5f, -0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 1, 1},
                             {-0.5f, 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},  {0.5f, -0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 1, 1},
                             {0.5f, 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 1, 0},   {-0.5f, 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0}};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DPRESENT_PARAMETERS Parameters()
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 256;
    p.BackBufferHeight = 256;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// The sample effects in a folder of their own, as the install's Data\Effects.
struct EffectFolder {
    std::string root;
    EffectFolder()
    {
        // The process id keeps runs going on at the same time from sharing, and then deleting, one
        // folder.
        root = std::filesystem::temp_directory_path() / ("kavan-bench-effects-" + std::to_string(getpid()));
        std::filesystem::create_directories(root + "/Data/Effects");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before an effect is loaded.
        for (const auto& e : Tools::SampleEffects())
            std::ofstream(root + "/Data/Effects/" + e.first) << e.second;
    }
    ~EffectFolder()
    {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do. A folder that cannot be removed is left behind.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

void CompileEffect(benchmark::State& state)
{
    Platform::UseHeadless();
    EffectFolder folder;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(Parameters(), &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string path = folder.root + "/Data/Effects/LitDiffuse.fx";
    for (auto _ : state) {
        ID3DXEffect* effect = nullptr;
        // Creation starts from the path each time, so reading the file is part of the figure.
        if (FAILED(D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, nullptr))) {
            state.SkipWithError("the effect did not compile");
            // SkipWithError does not leave a running loop by itself, and the null effect must not
            // reach Release.
            break;
        }
        effect->Release();
    }
    device->Release();
}
BENCHMARK(CompileEffect)->Name("Effects/CompileAndLink")->Unit(benchmark::kMillisecond);

// The flag picks the path for a whole run; setup is the same for both, including the effect that
// the fixed-function run never draws with.
void ItemDraws(benchmark::State& state, bool throughEffect)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    EffectFolder folder;
    // The install path, with its trailing backslash, points at the temporary folder and is set
    // before the engine and the manager exist.
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path", folder.root + "\\");
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(Parameters(), &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        // The enclosing block ends the lives of the manager and then the engine before the device
        // is released below.
        Win32DX8_Engine engine;
        engine.InitDeviceObjects(device);
        EffectManager_DX9 manager(&engine, false);
        // Ensure and Find take the same three arguments, so the effect fetched is the one
        // requested here, after the device objects have been set up.
        manager.Ensure(1, 0, false);
        manager.InitDeviceObjects();
        manager.RestoreDeviceObjects();
        Effect_DX9* effect = manager.Find(1, 0, false);
        Matrix identity;
        identity.SetIdentity();
        effect->SetMatrices(identity, identity);
        const float uv[4] = {0, 0, 1, 1};
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Both draw one texture times the vertex colour.
        IDirect3DTexture9* texture = nullptr;
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->BeginScene();
        for (auto _ : state) {
            for (int i = 0; i < kItems; ++i) {
                Matrix world = identity;
                // The x translation steps through 0.00 to 0.06, so consecutive items have
                // different world matrices and neither path can reuse the last one.
                world.m[3][0] = float(i % 7) * 0.01f;
                // Set for every item on both paths, so its cost weighs equally in the comparison.
                device->SetFVF(kMeshFvf);
                if (throughEffect) {
                    // Begin takes the world matrix and gives the number of passes; each pass is
                    // applied before its draw, and End closes the item.
                    int32_t passes = effect->Begin(0, world, uv, nullptr, 1.0f);
                    for (int32_t p = 0; p < passes; ++p) {
                        effect->ApplyPass(p);
                        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kQuad, sizeof(MeshVertex));
                    }
                    effect->End();
                } else {
                    // The cast relies on Matrix having the layout of D3DMATRIX, sixteen floats
                    // with the translation in the last row.
                    device->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
                    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kQuad, sizeof(MeshVertex));
                }
            }
            // Waits for the round's draws, so none are left queued for the next round.
            glFinish();
        }
        device->EndScene();
        device->SetTexture(0, nullptr);
        texture->Release();
        state.SetItemsProcessed(state.iterations() * kItems);
        // The manager lets go of its device objects while the engine and the device are both still
        // alive.
        manager.InvalidateDeviceObjects();
    }
    device->Release();
}
BENCHMARK_CAPTURE(ItemDraws, effect, true)->Name("Effects/ItemDraws/Effect")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ItemDraws, fixed, false)->Name("Effects/ItemDraws/FixedFunction")->Unit(benchmark::kMillisecond);

} // namespace
