/*
 * Builds a RIFF/WAVE image in memory from settings gathered beforehand and can save it to disk.
 * The setters store their values and return the writer so that calls can be chained; nothing is
 * laid out until Build, which WriteFile also goes through. Build is const and starts from empty
 * buffers, so it can be repeated. Tone supplies interleaved samples in the form that Samples16
 * takes.
 */
#include "tools/WaveFileWriter.h"

#include <cmath>
#include <fstream>

namespace Tools {

namespace {

// Low byte first, as RIFF requires: 0x1234 becomes 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A chunk id always takes four bytes: a shorter tag is padded with spaces, a longer one is cut.
void PutTag(std::vector<uint8_t>& out, const std::string& tag)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < tag.size() ? uint8_t(tag[i]) : uint8_t(' '));
}

} // namespace

WaveFileWriter::WaveFileWriter(uint16_t channels, uint32_t rate, uint16_t bits)
    : m_channels(channels), m_rate(rate), m_bits(bits)
{
}

WaveFileWriter& WaveFileWriter::Samples16(const std::vector<int16_t>& samples)
{
    // Replaces the earlier sample bytes, so the last call of Samples16 or Data wins.
    m_data.clear();
    for (int16_t s : samples)
        PutU16(m_data, uint16_t(s));
    return *this;
}

WaveFileWriter& WaveFileWriter::ChunkBeforeFormat(const std::string& tag, const std::vector<uint8_t>& bytes)
{
    m_beforeFormat.push_back({tag, bytes});
    return *this;
}

WaveFileWriter& WaveFileWriter::ChunkBeforeData(const std::string& tag, const std::vector<uint8_t>& bytes)
{
    m_beforeData.push_back({tag, bytes});
    return *this;
}

std::vector<uint8_t> WaveFileWriter::Build() const
{
    std::vector<uint8_t> body;
    for (const Chunk& c : m_beforeFormat) {
        PutTag(body, c.tag);
        PutU32(body, uint32_t(c.bytes.size()));
        body.insert(body.end(), c.bytes.begin(), c.bytes.end());
    }
    if (m_format) {
        // A negative field means no override, so an explicit 0 is still written. Otherwise 2
        // channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame.
        uint16_t align = m_blockAlign >= 0 ? uint16_t(m_blockAlign) : uint16_t(m_channels * m_bits / 8);
        PutTag(body, "fmt ");
        PutU32(body, 16);
        PutU16(body, 1);
        PutU16(body, m_channels);
        PutU32(body, m_rate);
        PutU32(body, m_rate * align);
        PutU16(body, align);
        PutU16(body, m_bits);
    }
    for (const Chunk& c : m_beforeData) {
        PutTag(body, c.tag);
        PutU32(body, uint32_t(c.bytes.size()));
        body.insert(body.end(), c.bytes.begin(), c.bytes.end());
    }
    if (m_hasData) {
        PutTag(body, "data");
        // The override changes only this word; the bytes that follow stay those of m_data.
        PutU32(body, m_dataSizeWord >= 0 ? uint32_t(m_dataSizeWord) : uint32_t(m_data.size()));
        body.insert(body.end(), m_data.begin(), m_data.end());
    }
    if (!m_riff)
        return body;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The size counts the "WAVE" tag but not the first eight bytes. With 100 data bytes and no
    // extra chunks, body is 24 + 108 = 132, the word is 136 and the file is 144 bytes.
    PutU32(out, uint32_t(body.size() + 4));
    PutTag(out, "WAVE");
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool WaveFileWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so the write does nothing and this gives
    // false.
    return bool(out);
}

std::vector<int16_t> WaveFileWriter::Tone(double frequency, uint32_t rate, uint32_t frames, int16_t amplitude,
                                          uint16_t channels)
{
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * channels);
    // Phase advance per frame in radians; 441 Hz at a rate of 22050 repeats every 50 frames.
    const double step = 2.0 * 3.14159265358979323846 * frequency / double(rate);
    for (uint32_t i = 0; i < frames; ++i) {
        int16_t v = int16_t(std::lround(double(amplitude) * std::sin(step * double(i))));
        for (uint16_t c = 0; c < channels; ++c)
            samples.push_back(v);
    }
    return samples;
}

} // namespace Tools
