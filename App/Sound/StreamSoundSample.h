#pragma once
// Kind 32: a wave streamed from its ".wav" file. After the base block: the
// interval and interval spread; a 3D sample's 3D block follows. It also keeps
// where the wave's "data" chunk lies once the loader found it.
#include "App/Sound/SoundSample.h"

class StreamSoundSample : public SoundSample {
public:
    static constexpr int32_t kSize = 60;

    StreamSoundSample(const uint8_t* bytes, bool with3D);

    int32_t HeaderSize() const override { return m_3d ? kSize + 52 : kSize; }
    void SetSampleRate(uint32_t rate) override { m_sampleRate = rate; }
    uint32_t GetSampleRate() const override { return m_sampleRate; }
    float GetInterval() const override { return m_interval; }
    float GetIntervalSpread() const override { return m_intervalSpread; }
    uint8_t* FormatStorage() override { return m_format; }
    StreamSoundSample* AsStream() override { return this; }

    // The half size H of the stream's ring, from the format's block alignment.
    uint32_t HalfSize() const { return m_halfSize; }
    void SetHalfSize(uint32_t size) { m_halfSize = size; }
    // The file offset and size of the "data" chunk's payload.
    uint32_t DataOffset() const { return m_dataOffset; }
    uint32_t DataSize() const { return m_dataSize; }
    void SetData(uint32_t offset, uint32_t size)
    {
        m_dataOffset = offset;
        m_dataSize = size;
    }

private:
    float m_interval;
    float m_intervalSpread;
    uint32_t m_sampleRate = 0;
    uint8_t m_format[24] = {};
    uint32_t m_halfSize = 0;
    uint32_t m_dataOffset = 0;
    uint32_t m_dataSize = 0;
};
