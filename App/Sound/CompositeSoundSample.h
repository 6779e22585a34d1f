#pragma once
// Kinds 128 to 131, 135 and 137: a sample whose data is a table of child
// sound ids. After the base block: child count, switch count, interval,
// interval spread and {polyphony, instance limit, 2 bytes}.
#include "App/Sound/SoundSample.h"

class CompositeSoundSample : public SoundSample {
public:
    static constexpr int32_t kSize = 72;

    explicit CompositeSoundSample(const uint8_t* bytes);

    int32_t HeaderSize() const override { return kSize; }
    void SetInterval(float seconds) override { m_interval = seconds; }
    float GetInterval() const override { return m_interval; }
    void SetIntervalSpread(float seconds) override { m_intervalSpread = seconds; }
    float GetIntervalSpread() const override { return m_intervalSpread; }
    void SetPolyphony(uint8_t n) override { m_polyphonyWord = (m_polyphonyWord & ~0xFFu) | n; }
    uint8_t GetPolyphony() const override { return uint8_t(m_polyphonyWord); }
    uint32_t GetPolyphonyWord() const override { return m_polyphonyWord; }
    void SetInstanceLimit(uint8_t n) override { m_polyphonyWord = (m_polyphonyWord & ~0xFF00u) | uint32_t(n) << 8; }
    uint8_t GetInstanceLimit() const override { return uint8_t(m_polyphonyWord >> 8); }
    void SetChildCount(int32_t count) override { m_childCount = count; }
    int32_t GetChildCount() const override { return m_childCount; }
    void SetSwitchCount(int32_t count) override { m_switchCount = count; }
    int32_t GetSwitchCount() const override { return m_switchCount; }

private:
    int32_t m_childCount;
    int32_t m_switchCount;
    float m_interval;
    float m_intervalSpread;
    uint32_t m_polyphonyWord;
};
