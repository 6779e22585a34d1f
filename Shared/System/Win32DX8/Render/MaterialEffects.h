#pragma once
// What the material manager's flush and mesh reader ask of the shader
// effects: finding and creating the effect of a pass key in its plain and lit
// variants, and drawing an item through one. EffectManager_DX9 and
// Effect_DX9 answer it; the manager owns whatever it is given.
#include <cstdint>

#include "Shared/System/Win32DX8/Render/MaterialEffect.h"

class MaterialEffects {
public:
    // The key of the effect drawn when a pass's own has none.
    static constexpr uint32_t kDefaultKeyLow = 0xF0F0F0F0u;
    static constexpr uint32_t kDefaultKeyHigh = 0xFAFAFAFAu;

    virtual ~MaterialEffects() = default;
    virtual MaterialEffect* Find(uint32_t keyLow, uint32_t keyHigh, bool lit) const = 0;
    virtual bool Ensure(uint32_t keyLow, uint32_t keyHigh, bool lit) = 0;
    virtual void InitDeviceObjects() = 0;
    virtual void RestoreDeviceObjects() = 0;
    virtual void InvalidateDeviceObjects() = 0;
};
