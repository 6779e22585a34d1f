#pragma once
// An engine on a capturing device whose drawing is the real immediate-mode
// layer, a device switch that fails every state call (so that the checked
// calls report their file and line), and a material manager that records
// which materials were made current.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Support/CapturingDevice.h"

namespace RenderTest {

class StateDevice : public TestSupport::CapturingDevice {
public:
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        CapturingDevice::SetRenderState(state, value);
        return failStates ? D3DERR_INVALIDCALL : D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        CapturingDevice::SetTextureStageState(stage, type, value);
        return failStates ? D3DERR_INVALIDCALL : D3D_OK;
    }
    DWORD RenderState(D3DRENDERSTATETYPE type)
    {
        DWORD v = 0;
        GetRenderState(type, &v);
        return v;
    }
    DWORD StageState(D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD v = 0;
        GetTextureStageState(0, type, &v);
        return v;
    }
    // The blend states each draw was made under.
    struct DrawStates {
        DWORD source, dest, alphaOp, cull, blending;
    };
    std::vector<DrawStates> drawStates;
    bool failStates = false;

protected:
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override
    {
        CapturingDevice::DoDrawPrimitiveUP(type, count, vertices, stride);
        drawStates.push_back({RenderState(D3DRS_SRCBLEND), RenderState(D3DRS_DESTBLEND), StageState(D3DTSS_ALPHAOP),
                              RenderState(D3DRS_CULLMODE), RenderState(D3DRS_ALPHABLENDENABLE)});
    }
};

class RecordingMaterials : public MaterialManager {
public:
    int32_t AllocateMaterial() override
    {
        return AllocateMaterialSlot([this](int32_t slot) { return new Material(*this, slot); });
    }
    int32_t CreateMaterial(TextureImage*) override { return -1; }
    void SetMaterialParams(int32_t material, int32_t pass, float, AnimationController*) override
    {
        if (pass == 0)
            current.push_back(material);
    }
    std::vector<int32_t> current;
};

class DeviceScope {
public:
    DeviceScope();
    ~DeviceScope();
    // The lines the checked calls of the file reported since the debug
    // output held `from` lines.
    std::vector<int> ReportedLines(const std::string& file, size_t from = 0) const;

    Platform::HeadlessBackend* headless = nullptr;
    Win32DX8_Engine engine;
    StateDevice* device = nullptr;
    Win32DX8_Draw* draw = nullptr;
    std::unique_ptr<RecordingMaterials> materials;

private:
    struct NoStates : EngineStateCache {
        bool RefreshDevice(IDirect3DDevice9*) override { return true; }
        int32_t ReleaseDevice() override { return 1; }
    };
    struct Parts : EnginePartFactory {
        EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& e) override { return new Win32DX8_VRAM(&e); }
        EngineDrawing* CreateDrawing(Win32DX8_Engine& e) override { return new Win32DX8_Draw(&e); }
        EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoStates; }
    };
    Parts m_parts;
};

} // namespace RenderTest
