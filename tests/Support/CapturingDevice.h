#pragma once
// A state-keeping device that keeps what is drawn from the caller's memory:
// each call's primitive type and count, the vertex format, the stage-0
// texture, and a copy of the vertex bytes; every call is recorded as a line.
// Made with a 640 x 480 X8R8G8B8 back buffer and a D24S8 depth surface.
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"

namespace TestSupport {

struct CapturedDraw {
    D3DPRIMITIVETYPE type;
    UINT primitives;
    UINT stride;
    DWORD fvf;
    IDirect3DBaseTexture9* texture;
    std::vector<uint8_t> bytes;

    template <typename T>
    T At(size_t vertex, size_t offset) const
    {
        T value;
        std::memcpy(&value, bytes.data() + vertex * stride + offset, sizeof value);
        return value;
    }
};

inline D3DPRESENT_PARAMETERS CapturingParameters()
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    return p;
}

class CapturingDevice : public Platform::ShadowDevice {
public:
    explicit CapturingDevice(const D3DCAPS9& caps = Platform::CapableHardwareCaps(0))
        : ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, CapturingParameters(), caps)
    {
        BeginScene();
    }

    std::vector<CapturedDraw> draws;
    std::vector<std::string> calls;

    size_t CallsStartingWith(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }

protected:
    void Record(const std::string& line) override { calls.push_back(line); }
    bool Recording() const override { return true; }
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override
    {
        UINT perPrimitive = type == D3DPT_LINELIST ? 2 : 3;
        UINT vertexCount = type == D3DPT_TRIANGLESTRIP ? count + 2 : count * perPrimitive;
        auto* from = static_cast<const uint8_t*>(vertices);
        draws.push_back({type, count, stride, FVF(), Texture(0), std::vector<uint8_t>(from, from + vertexCount * stride)});
    }
};

} // namespace TestSupport
