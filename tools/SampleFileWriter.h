#pragma once
// Writes sample files (".mdf"): the 24-byte common header {wave number, kind,
// channel word, data size, group, flags}, the kind header of the kind (the
// 13-word base block and what the kind adds, the 3D block of a 3D static or
// streamed sample), a marker table with flag 0x80, then the data (the child
// table of a composite).
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct SampleBaseBlock {
    uint32_t priority = 0;
    float volume = 1.0f;
    float volumeVariation = 0.0f;
    float pitch = 0.0f;
    float pitchVariation = 0.0f;
    float pitchStep = 0.0f;
    float pan = 0.0f;
    float panVariation = 0.0f;
    float distanceValue = 0.0f;
    uint32_t reserved = 0;
    float fadeIn = 0.0f;
    float release = 0.0f;
    int32_t loopCount = 1;
};

class SampleFileWriter {
public:
    explicit SampleFileWriter(int32_t kind) : m_kind(kind) {}

    SampleFileWriter& WaveNumber(int32_t number) { m_waveNumber = number; return *this; }
    SampleFileWriter& Channels(uint32_t word) { m_channelWord = word; return *this; }
    // The data size word (by default the bytes of Data(), which suits composites).
    SampleFileWriter& DataSize(uint32_t size) { m_dataSize = int64_t(size); return *this; }
    SampleFileWriter& Group(int32_t group) { m_group = group; return *this; }
    SampleFileWriter& Flags(uint32_t flags) { m_flags = flags; return *this; }
    SampleFileWriter& Base(const SampleBaseBlock& base) { m_base = base; return *this; }
    SampleBaseBlock& BaseBlock() { return m_base; }

    // Kind 0.
    SampleFileWriter& Probability(float p) { m_probability = p; return *this; }
    SampleFileWriter& Polyphony(uint8_t n) { m_polyphony = n; return *this; }
    SampleFileWriter& InstanceLimit(uint8_t n) { m_instanceLimit = n; return *this; }
    // Kinds 0, 32 and composites.
    SampleFileWriter& Interval(float seconds, float spread) { m_interval = seconds; m_spread = spread; return *this; }
    // Composites: the counts written (the table itself goes in Data).
    SampleFileWriter& Children(int32_t children, int32_t switches) { m_children = children; m_switches = switches; return *this; }
    // Kinds 136 and 255.
    SampleFileWriter& ListenerFactors(float distance, float rolloff, float doppler);
    SampleFileWriter& Environment(const std::vector<uint8_t>& bytes48) { m_environment = bytes48; return *this; }
    // The 3D block of a 3D static or streamed sample (13 words).
    SampleFileWriter& Block3D(const std::vector<float>& words13) { m_block3D = words13; return *this; }
    // Marker entries {a, b}, written with flag 0x80; the count word may claim another number.
    SampleFileWriter& Markers(const std::vector<std::pair<int32_t, int32_t>>& markers) { m_markers = markers; return *this; }
    SampleFileWriter& MarkerCountWord(int32_t count) { m_markerCount = count; return *this; }
    SampleFileWriter& Data(const std::vector<uint8_t>& bytes) { m_data = bytes; return *this; }
    // Data as 32-bit words (a composite's child table).
    SampleFileWriter& Words(const std::vector<int32_t>& words);
    // A composite's child table and its counts: the switch slots {switch id,
    // starting value}, then one entry per child {sound id, [weight (129, 130)
    // or next entry (135)], one value per switch}.
    SampleFileWriter& ChildTable(const std::vector<std::pair<int32_t, int32_t>>& slots,
                                 const std::vector<std::vector<int32_t>>& entries);

    // The size of the kind header this writer writes (0 for a kind without one).
    int32_t KindHeaderSize() const;
    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

private:
    int32_t m_kind;
    int32_t m_waveNumber = 0;
    uint32_t m_channelWord = 1;
    int64_t m_dataSize = -1;
    int32_t m_group = 0;
    uint32_t m_flags = 0;
    SampleBaseBlock m_base;
    float m_probability = 1.0f;
    uint8_t m_polyphony = 0;
    uint8_t m_instanceLimit = 0;
    float m_interval = 0.0f;
    float m_spread = 0.0f;
    int32_t m_children = 0;
    int32_t m_switches = 0;
    float m_distanceFactor = 1.0f;
    float m_rolloffFactor = 1.0f;
    float m_dopplerFactor = 1.0f;
    std::vector<uint8_t> m_environment;
    std::vector<float> m_block3D;
    std::vector<std::pair<int32_t, int32_t>> m_markers;
    int32_t m_markerCount = -1;
    std::vector<uint8_t> m_data;
};

} // namespace Tools
