// The material manager's draw list: SubmitDrawItem of 2,000 items over 50
// materials (a quarter translucent, sort keys 0-15), and FlushDrawList of
// those items on the platform layer's state-keeping device, which records
// nothing, through an effect of one pass whose calls do nothing. The peer is
// the floor of the flush: the same 2,000 indexed draws issued straight to the
// device in a loop. Both issue the same number of draws before timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/DrawGeometry.h"
#include "Shared/System/Material.h"
#include "Shared/System/TextureImage.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

namespace {

// Measures the processor cost of queueing draw items and of turning the queue into device calls,
// with the device and the effects reduced to stubs. Scene builds an engine, a material manager, 50
// materials and one shared geometry; its Submit queues 2,000 items. One benchmark times Submit
// alone, another times the flush with Submit outside the clock, and the last sends equal draws
// straight to the device. The stub device's counter confirms that a flush issues one draw per item
// before its timing starts.
constexpr int kItems = 2000;
constexpr int kMaterials = 50;

// Keeps the base device's state handling, so state changes still cost what they do there, but
// replaces the indexed draw with a counter. The constructor opens a scene that stays open, so
// draws fall inside it.
class CountingDevice : public Platform::ShadowDevice {
public:
    CountingDevice()
        : ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, Parameters(), Platform::CapableHardwareCaps(0))
    {
        BeginScene();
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
    // The draw is only counted: no vertices are read.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override
    {
        ++draws;
        return D3D_OK;
    }
    int64_t draws = 0;
};

// Begin returns 1, the number of passes, so each item leads to one draw; the check in FlushItems
// depends on that.
struct NullEffect : MaterialEffect {
    void SetMatrices(const Matrix&, const Matrix&) override {}
    void SetVertexDeclarationIndex(int32_t) override {}
    int32_t Begin(int32_t, const Matrix&, const float*, const Matrix*, float) override { return 1; }
    void ApplyPass(int32_t) override {}
    void End() override {}
};

// Every lookup gets the same effect, whatever its arguments. The member is mutable because Find is
// const yet hands out a non-const pointer.
struct NullEffects : MaterialEffects {
    MaterialEffect* Find(uint32_t, uint32_t, bool) const override { return &effect; }
    bool Ensure(uint32_t, uint32_t, bool) override { return true; }
    void InitDeviceObjects() override {}
    void RestoreDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}
    mutable NullEffect effect;
};

// Builds the engine's video memory, drawing and state cache from the real classes, so only the
// device and the effects are stubs.
struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

// Construction order matters: the factory is set before engine.Init, the engine has its device
// before the manager is built on it, and the effects are in place before the manager's device
// objects are set up.
struct Scene {
    Scene()
    {
        Platform::UseHeadless();
        SetEnginePartFactory(&parts);
        device = new CountingDevice;
        engine.Init(nullptr, nullptr);
        engine.InitDeviceObjects(device);
        manager = std::make_unique<MaterialManager_DX9>(&engine, true);
        manager->SetEffects(new NullEffects);
        manager->InitDeviceObjects();
        manager->RestoreDeviceObjects();
        // Sized once, before any addresses are taken: the materials are created from pointers into
        // this vector, and growing it later would move the images.
        images.resize(kMaterials);
        for (int i = 0; i < kMaterials; ++i) {
            materials.push_back(manager->CreateMaterial(&images[size_t(i)]));
            // Materials 0, 4, ... 48 get blend mode 2. That is 13 of 50, so 520 of the 2,000
            // items.
            manager->GetMaterial(materials.back())->blendMode = int16_t(i % 4 == 0 ? 2 : 0);
        }
        device->CreateVertexBuffer(4096, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
        geometry.vertexBuffer = buffer;
        geometry.vertexCount = 4;
        geometry.primitiveCount = 2;
        geometry.stride = 32;
    }
    ~Scene()
    {
        // Teardown runs from user to used: the manager before its engine, the engine's device
        // objects before the device reference is dropped.
        manager.reset();
        if (buffer)
            buffer->Release();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        SetEnginePartFactory(nullptr);
        device->Release();
    }
    void Submit()
    {
        // SubmitItems calls this function repeatedly without flushing, so this reset is what
        // separates one batch from the next.
        manager->ResetCurrentState();
        const int32_t matrix = manager->AllocMatrices(1);
        manager->GetMatrix(matrix)->SetIdentity();
        for (int i = 0; i < kItems; ++i) {
            // Material and sort key run at different periods, 50 and 16, so neighbouring items
            // differ in both. The pairs repeat after 400 items, and each occurs five times in a
            // batch.
            manager->BeginDrawItem(&geometry, materials[size_t(i % kMaterials)]);
            DrawItem* item = manager->CurrentItem();
            // An item's fields are filled in between BeginDrawItem and SubmitDrawItem, while it is
            // still the current one.
            item->sortKey = int16_t(i % 16);
            item->matrix = int16_t(matrix);
            item->flags = DrawItem::DepthTest;
            manager->SubmitDrawItem();
        }
    }

    Parts parts;
    Win32DX8_Engine engine;
    CountingDevice* device = nullptr;
    std::unique_ptr<MaterialManager_DX9> manager;
    std::vector<TextureImage> images;
    std::vector<int32_t> materials;
    IDirect3DVertexBuffer9* buffer = nullptr;
    DrawGeometry geometry;
};

void SubmitItems(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.Submit();
        benchmark::DoNotOptimize(scene.manager->DrawItemsUsed());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(SubmitItems)->Name("SubmitDrawItem2000/Materials");

void FlushItems(benchmark::State& state)
{
    Scene scene;
    scene.Submit();
    // One untimed flush is counted from zero. A flush that merged or dropped items would otherwise
    // look fast against the direct loop.
    scene.device->draws = 0;
    scene.manager->FlushDrawList();
    if (scene.device->draws != kItems) {
        state.SkipWithError(("the flush drew " + std::to_string(scene.device->draws) + " items").c_str());
        return;
    }
    for (auto _ : state) {
        // Each flush needs a newly submitted list, and pausing keeps the cost of building it out
        // of the figure.
        state.PauseTiming();
        scene.Submit();
        state.ResumeTiming();
        scene.manager->FlushDrawList();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(FlushItems)->Name("FlushDrawList2000/Materials");

void DirectDraws(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        // The stream is set once per round, and each draw uses the geometry's numbers: 4 vertices,
        // 2 primitives, stride 32. No sorting, material or matrix work is included.
        scene.device->SetStreamSource(0, scene.buffer, 0, 32);
        for (int i = 0; i < kItems; ++i)
            scene.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(DirectDraws)->Name("FlushDrawList2000/DeviceLoop");

} // namespace
