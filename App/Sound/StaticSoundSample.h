#pragma once
// Kind 0: a wave loaded whole and copied into platform buffers. After the
// base block: two reserved words, probability, interval, interval spread and
// {polyphony, instance limit, 2 bytes}; a 3D sample's 3D block follows.
#include "App/Sound/SoundSample.h"

class StaticSoundSample : public SoundSample {
public:
    static constexpr int32_t kSize = 76;

    StaticSoundSample(const uint8_t* bytes, bool with3D);

    int32_t HeaderSize() const override { return m_3d ? kSize + 52 : kSize; }
    void SetSampleRate(uint32_t rate) override { m_sampleRate = rate; }
    uint32_t GetSampleRate() const override { return m_sampleRate; }
    void SetProbability(float p) override { m_probability = p; }
    float GetProbability() const override { return m_probability; }
    float GetInterval() const override { return m_interval; }
    float GetIntervalSpread() const override { return m_intervalSpread; }
    void SetPolyphony(uint8_t n) override { m_polyphonyWord = (m_polyphonyWord & ~0xFFu) | n; }
    uint8_t GetPolyphony() const override { return uint8_t(m_polyphonyWord); }
    uint32_t GetPolyphonyWord() const override { return m_polyphonyWord; }
    void SetInstanceLimit(uint8_t n) override { m_polyphonyWord = (m_polyphonyWord & ~0xFF00u) | uint32_t(n) << 8; }
    uint8_t GetInstanceLimit() const override { return uint8_t(m_polyphonyWord >> 8); }
    uint8_t* FormatStorage() override { return m_format; }

private:
    uint32_t m_reserved1;
    uint32_t m_reserved2;
    float m_probability;
    float m_interval;
    float m_intervalSpread;
    uint32_t m_polyphonyWord;
    uint32_t m_sampleRate = 0;
    uint8_t m_format[24] = {};
};
