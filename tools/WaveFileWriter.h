#pragma once
// Writes RIFF/WAVE files of PCM data: "RIFF", size, "WAVE", a "fmt " chunk
// with the 16-byte PCM format, any extra chunks, and "data". Broken forms
// for tests: no RIFF header, no "fmt " or "data", a data size word that
// claims more than the file holds.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class WaveFileWriter {
public:
    WaveFileWriter(uint16_t channels, uint32_t rate, uint16_t bits);

    // The sample bytes as they go into "data".
    WaveFileWriter& Data(const std::vector<uint8_t>& bytes) { m_data = bytes; return *this; }
    // 16-bit samples (interleaved).
    WaveFileWriter& Samples16(const std::vector<int16_t>& samples);
    // A chunk before "fmt " (after the RIFF header) or between "fmt " and "data".
    WaveFileWriter& ChunkBeforeFormat(const std::string& tag, const std::vector<uint8_t>& bytes);
    WaveFileWriter& ChunkBeforeData(const std::string& tag, const std::vector<uint8_t>& bytes);
    WaveFileWriter& BlockAlign(uint16_t align) { m_blockAlign = int32_t(align); return *this; }
    WaveFileWriter& WithoutRiff() { m_riff = false; return *this; }
    WaveFileWriter& WithoutFormat() { m_format = false; return *this; }
    WaveFileWriter& WithoutData() { m_hasData = false; return *this; }
    WaveFileWriter& DataSizeWord(uint32_t size) { m_dataSizeWord = int64_t(size); return *this; }

    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

    // A sine tone: `frames` frames at `rate` Hz, the same in every channel.
    static std::vector<int16_t> Tone(double frequency, uint32_t rate, uint32_t frames, int16_t amplitude,
                                     uint16_t channels = 1);

private:
    struct Chunk {
        std::string tag;
        std::vector<uint8_t> bytes;
    };
    uint16_t m_channels;
    uint32_t m_rate;
    uint16_t m_bits;
    int32_t m_blockAlign = -1;
    std::vector<uint8_t> m_data;
    std::vector<Chunk> m_beforeFormat;
    std::vector<Chunk> m_beforeData;
    bool m_riff = true;
    bool m_format = true;
    bool m_hasData = true;
    int64_t m_dataSizeWord = -1;
};

} // namespace Tools
