/*
 * Carries a geometry file from memory to a loaded mesh: a test fills a MeshFileWriter, Load opens
 * the built bytes as an Iff, seeks the FILE and MESH forms and hands the rest to MeshLoader. SetUp
 * brings up memory, the part factory, device, engine and materials in that order, and TearDown
 * unwinds them. Text output lands in g_log, which outlives a single test and is cleared in SetUp.
 * The fixture owns the latest mesh, so a returned pointer is good until the next load or TearDown.
 */
#pragma once
// A Direct3D device, engine, memory manager and material manager for the
// mesh tests, and the mesh part of a geometry file loaded through MeshLoader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MeshLoader.h"
#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"
#include "Support/CapturingDevice.h"
#include "tools/MeshFileWriter.h"

namespace MeshTest {

using Tools::MeshFileWriter;


inline std::vector<std::string> g_log;
// Adds one entry per call. Logged looks at entries one by one, so a phrase split over two calls
// would not be found.
inline void Keep(const char* text)
{
    g_log.emplace_back(text);
}

struct RenderParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

inline MeshFileWriter::SubChunk Sub(int32_t texture, std::vector<int16_t> map, std::vector<uint16_t> strip,
                                         std::vector<uint16_t> list)
{
    MeshFileWriter::SubChunk s;
    s.texture = texture;
    s.boneMap = std::move(map);
    s.strip = std::move(strip);
    s.list = std::move(list);
    return s;
}

// Four corners of a unit square on the floor.
inline std::vector<MeshFileWriter::Vertex> Square(float x)
{
    return {{{x, 0, 0}, {0, 0}}, {{x + 1, 0, 0}, {1, 0}}, {{x + 1, 0, 1}, {1, 1}}, {{x, 0, 1}, {0, 1}}};
}

// Two triangles share the diagonal 0-2, giving four vertices and six indices; the mismatch tests
// count from these numbers.
inline MeshFileWriter::Geom SquareChunk(int32_t texture, bool index32 = false)
{
    return MeshFileWriter::TriangleList(texture, 5, Square(0), {0, 1, 2, 0, 2, 3}, index32);
}

class MeshFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        SetTextOutput(Keep, nullptr);
        Platform::UseHeadless();
        CreateMemoryManagerAndPurgeCache(0, 0);
        SetEnginePartFactory(&parts);
        device = new TestSupport::CapturingDevice();
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        materials = std::make_unique<MaterialManager_DX9>(&engine, false);
    }
    void TearDown() override
    {
        // The mesh holds device buffers and blocks of the memory manager, so it goes before either
        // of them.
        resource.reset();
        materials.reset();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        // The factory is a member of this fixture, and a pointer left registered would dangle once
        // the test object is gone.
        SetEnginePartFactory(nullptr);
        device->Release();
        DestroyMemoryManagerAndPurgeCache();
        ResetTextOutput();
    }

    // Returns null when there is no MESH form, leaving the former mesh and lastSize as they were,
    // or when the loader makes nothing.
    MeshRsrc* Load(const std::vector<uint8_t>& bytes, int32_t flag = 0, int32_t layer = 3)
    {
        m_bytes = bytes;
        Iff file;
        file.openMemory("meshes\\test.geo", m_bytes.data(), m_bytes.size());
        file.seekForm("FILE", 0);
        if (!file.seekForm("MESH", 0))
            return nullptr;
        int32_t size = -1;
        resource.reset(MeshLoader::Load(file, flag, layer, &size));
        lastSize = size;
        return resource.get();
    }
    StaticMeshRsrc* LoadStatic(const MeshFileWriter& w) { return dynamic_cast<StaticMeshRsrc*>(Load(w.Build())); }
    DynamicMeshRsrc* LoadDynamic(const MeshFileWriter& w) { return dynamic_cast<DynamicMeshRsrc*>(Load(w.Build())); }

    bool Logged(const std::string& part) const
    {
        for (const std::string& line : g_log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // T must match the index width: the byte size is divided by sizeof(T), so 12 bytes give six
    // 16-bit indices but three 32-bit ones.
    template <typename T>
    static std::vector<T> Contents(IDirect3DIndexBuffer9* buffer)
    {
        D3DINDEXBUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::vector<T> out(static_cast<T*>(data), static_cast<T*>(data) + desc.Size / sizeof(T));
        buffer->Unlock();
        return out;
    }

    RenderParts parts;
    Win32DX8_Engine engine;
    TestSupport::CapturingDevice* device = nullptr;
    std::unique_ptr<MaterialManager_DX9> materials;
    std::unique_ptr<MeshRsrc> resource;
    int32_t lastSize = -1;

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace MeshTest
