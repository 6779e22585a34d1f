/*
 * Turns the values held by the fluent setters into the bytes of one sample file. The setters fill
 * members and return the writer, so calls chain in any order, though a later call replaces what an
 * earlier one put in the same member. Build reads those members without changing them and appends
 * header, kind header, markers and data strictly in sequence, as the fields carry no offsets.
 * WriteFile saves what Build returns.
 */
#include "tools/SampleFileWriter.h"

#include <cstring>
#include <fstream>

namespace Tools {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Shifting puts the low byte first whatever the host's byte order: 0x0204 becomes 04 02 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

bool IsComposite(int32_t kind)
{
    // 136 is left out of the run because it has a listener header of its own, without the base
    // block.
    return (kind >= 128 && kind <= 131) || kind == 135 || kind == 137;
}

} // namespace

SampleFileWriter& SampleFileWriter::ListenerFactors(float distance, float rolloff, float doppler)
{
    m_distanceFactor = distance;
    m_rolloffFactor = rolloff;
    m_dopplerFactor = doppler;
    return *this;
}

SampleFileWriter& SampleFileWriter::Words(const std::vector<int32_t>& words)
{
    // Words replaces whatever Data or an earlier table stored, and the default data size follows
    // it.
    m_data.clear();
    for (int32_t w : words)
        PutU32(m_data, uint32_t(w));
    return *this;
}

// Flattens all slots, then all entries, and takes both counts from the lists. One slot and two
// entries of three words give 2 + 6 = 8 words, 32 bytes, with 2 children and 1 switch. A later
// Data call replaces the table but keeps the counts.
SampleFileWriter& SampleFileWriter::ChildTable(const std::vector<std::pair<int32_t, int32_t>>& slots,
                                                const std::vector<std::vector<int32_t>>& entries)
{
    std::vector<int32_t> words;
    for (const auto& slot : slots) {
        words.push_back(slot.first);
        words.push_back(slot.second);
    }
    for (const std::vector<int32_t>& entry : entries)
        words.insert(words.end(), entry.begin(), entry.end());
    m_children = int32_t(entries.size());
    m_switches = int32_t(slots.size());
    return Words(words);
}

// These sizes must change together with the switch in Build. The base block is 13 words, 52 bytes;
// kind 0 adds six words for 76, and the 3D block another 52 for 128. Markers are not counted.
int32_t SampleFileWriter::KindHeaderSize() const
{
    bool threeD = (m_flags & 0x20) != 0;
    switch (m_kind) {
    case 0:
        return threeD ? 128 : 76;
    case 32:
        return threeD ? 112 : 60;
    case 64:
        return 64;
    case 136:
    case 255:
        return 60;
    default:
        return IsComposite(m_kind) ? 72 : 0;
    }
}

std::vector<uint8_t> SampleFileWriter::Build() const
{
    std::vector<uint8_t> out;
    PutU32(out, uint32_t(m_waveNumber));
    PutU32(out, uint32_t(m_kind));
    PutU32(out, m_channelWord);
    // A negative m_dataSize means none was set; a set size changes only this word, not the bytes
    // appended at the end.
    PutU32(out, m_dataSize >= 0 ? uint32_t(m_dataSize) : uint32_t(m_data.size()));
    PutU32(out, uint32_t(m_group));
    PutU32(out, m_flags);
    bool threeD = (m_flags & 0x20) != 0;
    auto base = [&] {
        const SampleBaseBlock& b = m_base;
        PutU32(out, b.priority);
        PutF32(out, b.volume);
        PutF32(out, b.volumeVariation);
        PutF32(out, b.pitch);
        PutF32(out, b.pitchVariation);
        PutF32(out, b.pitchStep);
        PutF32(out, b.pan);
        PutF32(out, b.panVariation);
        PutF32(out, b.distanceValue);
        PutU32(out, b.reserved);
        PutF32(out, b.fadeIn);
        PutF32(out, b.release);
        PutU32(out, uint32_t(b.loopCount));
    };
    auto block3D = [&] {
        // Always 13 words: a short list is padded with zeros and a long one cut, so the header
        // keeps its size.
        for (int i = 0; i < 13; ++i)
            PutF32(out, i < int(m_block3D.size()) ? m_block3D[size_t(i)] : 0.0f);
    };
    switch (m_kind) {
    case 0:
        base();
        PutU32(out, 0);
        PutU32(out, 0);
        PutF32(out, m_probability);
        PutF32(out, m_interval);
        PutF32(out, m_spread);
        // Polyphony fills the low byte and the instance limit the next: 4 and 2 give 0x0204.
        PutU32(out, uint32_t(m_polyphony) | uint32_t(m_instanceLimit) << 8);
        if (threeD)
            block3D();
        break;
    case 32:
        base();
        PutF32(out, m_interval);
        PutF32(out, m_spread);
        if (threeD)
            block3D();
        break;
    case 64:
        base();
        PutU32(out, 0);
        PutU32(out, 0);
        PutU32(out, 0);
        break;
    case 136:
    case 255: {
        PutF32(out, m_distanceFactor);
        PutF32(out, m_rolloffFactor);
        PutF32(out, m_dopplerFactor);
        for (size_t i = 0; i < 48; ++i)
            out.push_back(i < m_environment.size() ? m_environment[i] : 0);
        break;
    }
    default:
        if (IsComposite(m_kind)) {
            base();
            PutU32(out, uint32_t(m_children));
            PutU32(out, uint32_t(m_switches));
            PutF32(out, m_interval);
            PutF32(out, m_spread);
            PutU32(out, uint32_t(m_polyphony) | uint32_t(m_instanceLimit) << 8);
        }
        break;
    }
    if ((m_flags & 0x80) && (m_kind == 0 || m_kind == 32)) {
        // A count set by hand alters this word alone; every stored marker is still written.
        PutU32(out, uint32_t(m_markerCount >= 0 ? m_markerCount : int32_t(m_markers.size())));
        for (const auto& m : m_markers) {
            PutU32(out, uint32_t(m.first));
            PutU32(out, uint32_t(m.second));
        }
    }
    out.insert(out.end(), m_data.begin(), m_data.end());
    return out;
}

bool SampleFileWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream failed, so the write does nothing and this returns false.
    return bool(out);
}

} // namespace Tools
