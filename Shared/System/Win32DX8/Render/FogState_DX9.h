#pragma once
// The Direct3D 9 fog state the program creates: it keeps the values it is
// given and applies nothing, so fog has no visible effect in this renderer.
#include <cstdint>

#include "Shared/System/FogState.h"

class Win32DX8_Engine;

class FogState_DX9 : public FogState {
public:
    explicit FogState_DX9(Win32DX8_Engine* engine) : m_engine(engine) {}

    void Enable() override {}
    void Disable() override {}
    // An index outside 0-3 is ignored.
    void SetSecondTableEntry(int32_t index, const uint32_t values[4]) override;
    void SetSecondTableEntry(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    void SetFirstTableEntry(int32_t index, const uint32_t values[4]) override;
    void SetFirstTableEntry(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;

    const uint32_t* FirstTableEntry(int32_t index) const { return m_first[index]; }
    const uint32_t* SecondTableEntry(int32_t index) const { return m_second[index]; }
    Win32DX8_Engine* Engine() const { return m_engine; }

private:
    uint32_t m_first[4][4] = {};
    uint32_t m_second[4][4] = {};
    Win32DX8_Engine* m_engine;
};
