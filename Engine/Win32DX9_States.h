#pragma once
// The render-state cache: the one object through which the renderer sets the
// depth, alpha-test, blending, cull and fill states of the device by small
// index codes instead of raw Direct3D values. Every setter records its
// argument and sets the state at once, without comparing with the last value,
// so every call reaches the device; an index code outside its table sets
// nothing. Texture-stage and sampler states are not set here. Device results
// go through CheckDXResult.
#include <cstdint>

#include "Engine/Win32DX8/EngineParts.h"
#include "Platform/Direct3D/D3D9.h"

class Win32DX8_Engine;

class Win32DX9_States : public EngineStateCache {
public:
    // Index codes of the setters.
    enum Compare : int32_t { kNever, kLess, kEqual, kLessEqual, kGreater, kGreaterEqual, kAlways };
    enum Fill : int32_t { kPoint, kWireframe, kSolid };
    enum Cull : int32_t { kCullNone, kCullClockwise, kCullCounterClockwise };
    enum BlendPreset : int32_t { kAdditive, kMultiply, kMultiply2X, kAlphaBlend };

    explicit Win32DX9_States(Win32DX8_Engine* engine);
    ~Win32DX9_States() override;
    Win32DX9_States(const Win32DX9_States&) = delete;
    Win32DX9_States& operator=(const Win32DX9_States&) = delete;

    // Takes the device with a reference of its own (true).
    bool RefreshDevice(IDirect3DDevice9* device) override;
    int32_t ReleaseDevice() override;

    void SetZEnable(int32_t flag);
    void SetZWriteEnable(int32_t flag);
    void SetZFunc(int32_t compare);
    void SetAlphaFunc(int32_t compare);
    void SetAlphaTestEnable(int32_t flag);
    // The low byte of the value.
    void SetAlphaRef(int32_t value);
    void SetAlphaBlendEnable(int32_t flag);
    void SetCullMode(int32_t cull);
    // Blend factor i is the Direct3D blend value i + 1 (0 zero ... 10 source alpha saturated).
    void SetSrcBlend(int32_t factor);
    void SetDestBlend(int32_t factor);
    void SetFillMode(int32_t fill);
    // 0 additive, 1 multiply, 2 multiply by two, 3 alpha blending (with the
    // add operation); other presets set nothing.
    void SetBlendPreset(int32_t preset);
    // The cull mode single-sided materials restore: clockwise, the mode the
    // immediate-mode drawing and the meshes leave set.
    static int32_t GetDefaultCullMode();

    // What each setter was last given (-1 before any call).
    enum Setter : int32_t {
        kZEnable,
        kZWriteEnable,
        kZFunc,
        kAlphaFunc,
        kAlphaTestEnable,
        kAlphaRef,
        kAlphaBlendEnable,
        kCullMode,
        kSrcBlend,
        kDestBlend,
        kFillMode,
        kSetterCount
    };
    static int32_t Recorded(Setter setter);

    IDirect3DDevice9* Device() const { return m_device; }

private:
    void Set(Setter setter, int32_t argument, D3DRENDERSTATETYPE state, DWORD value, int line);

    [[maybe_unused]] Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
};
