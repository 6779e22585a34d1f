/*
 * Turns frames of bone rotations and translations into an animation file, either plain or as
 * bit-packed blocks. Callers set translated bones, options and frames first; the build methods are
 * const and recompute everything from that state. WriteForm emits the header chunks, Dof marks
 * which channels each bone has, and StreamData produces the samples. For the packed type,
 * EncodeBlocks runs once for the block offsets and again for the data, so both agree as long as
 * the state isn't changed between HeaderImage and StreamData.
 */
#include "tools/AnimationFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/LittleEndian.h"

namespace Tools {

namespace {

// The limits are symmetric, so -32768 never results and out-of-range values saturate instead of
// wrapping. With a scale of 1/32767, a value of 1 becomes 32767 and 2 does too.
int16_t Quantise(float value, float scale)
{
    float q = std::round(value / scale);
    return int16_t(std::clamp(q, -32767.0f, 32767.0f));
}

// The smallest run width whose codes hold every difference, or 0.
int WidthFor(const std::vector<int16_t>& d, size_t begin, size_t end)
{
    // Holds the largest magnitude plus one, which turns the test below into magnitude < 2^(w-1). A
    // largest difference of -3 gives 4, so width 3 is the first that fits. All-zero or empty
    // ranges get width 1, and magnitudes from 16384 up get 0.
    int32_t largest = 0;
    for (size_t i = begin; i < end; ++i)
        largest = std::max(largest, (d[i] < 0 ? -int32_t(d[i]) : int32_t(d[i])) + 1);
    // Codes hold magnitudes below the top bit; top bit alone is the end marker.
    for (int w = 1; w <= 15; ++w) {
        if (largest <= (1 << (w - 1)))
            return w;
    }
    return 0;
}

} // namespace

void CedBitWriter::Write(uint32_t value, int bits)
{
    for (int i = 0; i < bits; ++i) {
        if (m_bits % 8 == 0)
            m_bytes.push_back(0);
        if (value & (1u << i))
            m_bytes.back() |= uint8_t(1u << (m_bits % 8));
        ++m_bits;
    }
}

void CedBitWriter::PadToByte()
{
    // Write adds whole zeroed bytes, so the padding bits already exist and moving the count is
    // enough.
    m_bits = m_bytes.size() * 8;
}

void EncodeCedChannel(CedBitWriter& w, const std::vector<uint16_t>& values, const CedChannelOptions& options)
{
    uint16_t start = values.empty() ? 0 : values[0];
    w.Write(start, 16);
    // Second differences: the first value repeats the start.
    std::vector<int16_t> d;
    uint16_t previous = start;
    uint16_t velocity = 0;
    for (uint16_t v : values) {
        // Both subtractions wrap modulo 65536, so a reader adding up in 16 bits recovers the exact
        // values even across a sign change. Values 10, 13, 17 give steps 0, 3, 4 and differences
        // 0, 3, 1.
        uint16_t s = uint16_t(v - previous);
        d.push_back(int16_t(uint16_t(s - velocity)));
        velocity = s;
        previous = v;
    }
    size_t runLength = options.runLength ? options.runLength : std::max<size_t>(d.size(), 1);
    bool fixed = options.fixed;
    // A single run that fits no width switches the whole channel to fixed coding, because the 0
    // look-ahead is written once and covers all the differences, with no end marker after them.
    for (size_t b = 0; !fixed && b < d.size(); b += runLength)
        fixed = WidthFor(d, b, std::min(d.size(), b + runLength)) == 0;
    if (fixed) {
        w.Write(0, 4);
        for (int16_t x : d)
            w.Write(uint16_t(x), 16);
        return;
    }
    size_t b = 0;
    // The body runs at least once, so an empty channel still gets a width and an end marker.
    do {
        size_t end = std::min(d.size(), b + runLength);
        int width = WidthFor(d, b, end);
        w.Write(uint32_t(width), 4);
        uint32_t top = 1u << (width - 1);
        // Sign and magnitude, not two's complement: at width 3, 3 is 011 and -1 is 101. A negative
        // difference has a magnitude of at least 1, so it can't collide with the marker 100.
        for (size_t i = b; i < end; ++i)
            w.Write(d[i] < 0 ? (top | uint32_t(-int32_t(d[i]))) : uint32_t(d[i]), width);
        w.Write(top, width);
        b = end;
    } while (b < d.size());
}

void AnimationFileWriter::SetTranslated(int32_t bone, bool translated)
{
    if (m_translated.size() <= size_t(bone))
        m_translated.resize(size_t(bone) + 1, false);
    m_translated[size_t(bone)] = translated;
}

bool AnimationFileWriter::Translated(int32_t bone) const
{
    // Bones past the end of the list were never set and count as not translated.
    return size_t(bone) < m_translated.size() && m_translated[size_t(bone)];
}

bool AnimationFileWriter::Rotated(int32_t bone) const
{
    return m_ced.rotated.empty() || (size_t(bone) < m_ced.rotated.size() && m_ced.rotated[size_t(bone)]);
}

AnimationFileWriter::Frame AnimationFileWriter::EmptyFrame() const
{
    Frame f;
    f.rotations.assign(size_t(m_boneCount), Quat{0, 0, 0, 1});
    f.translations.assign(size_t(m_boneCount), Vec{0, 0, 0});
    return f;
}

float AnimationFileWriter::RotationScale() const
{
    return m_ced.rotationScale > 0.0f ? m_ced.rotationScale : 1.0f / 32767.0f;
}

float AnimationFileWriter::TranslationScale() const
{
    if (m_ced.translationScale > 0.0f)
        return m_ced.translationScale;
    float largest = 0.0f;
    for (const Frame& f : m_frames) {
        for (int32_t b = 0; b < m_boneCount; ++b) {
            if (!Translated(b) || size_t(b) >= f.translations.size())
                continue;
            const Vec& t = f.translations[size_t(b)];
            largest = std::max({largest, std::fabs(t.x), std::fabs(t.y), std::fabs(t.z)});
        }
    }
    // Dividing by 32000 leaves some room below the 32767 limit: a largest component of 64 gives
    // 0.002. When nothing moves, 1 avoids a division by zero in Quantise.
    return largest > 0.0f ? largest / 32000.0f : 1.0f;
}

std::vector<uint8_t> AnimationFileWriter::Dof(int32_t type) const
{
    std::vector<uint8_t> out;
    if (type != 1) {
        // The plain layout takes a whole byte per bone, 2 or 6, and marks rotation for each bone
        // because StreamData writes all rotations there.
        for (int32_t b = 0; b < m_boneCount; ++b)
            out.push_back(uint8_t(2 | (Translated(b) ? 4 : 0)));
        return out;
    }
    // Three bits per bone, rounded up to whole bytes. Three bones need 9 bits and so 2 bytes, with
    // bone 2 using bits 6 to 8 across the byte boundary.
    out.assign((size_t(m_boneCount) * 3 + 7) / 8, 0);
    for (int32_t b = 0; b < m_boneCount; ++b) {
        uint32_t flags = (Rotated(b) ? 2u : 0u) | (Translated(b) ? 4u : 0u);
        for (int i = 0; i < 3; ++i) {
            size_t bit = size_t(b) * 3 + size_t(i);
            if (flags & (1u << i))
                out[bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    return out;
}

void AnimationFileWriter::EncodeBlocks(std::vector<uint8_t>& data, std::vector<int32_t>& offsets) const
{
    float rotationScale = RotationScale();
    float translationScale = TranslationScale();
    size_t perBlock = size_t(std::max<int16_t>(m_ced.framesPerBlock, 1));
    for (size_t first = 0; first < m_frames.size(); first += perBlock) {
        size_t last = std::min(m_frames.size(), first + perBlock);
        offsets.push_back(int32_t(data.size()));
        // A new bit writer per block makes each block start on a byte boundary, as the byte
        // offsets require.
        CedBitWriter w;
        for (int32_t b = 0; b < m_boneCount; ++b) {
            if (Rotated(b)) {
                std::vector<uint16_t> channels[3];
                std::vector<uint32_t> codes;
                for (size_t f = first; f < last; ++f) {
                    const Quat& q = m_frames[f].rotations[size_t(b)];
                    float c[4] = {q.x, q.y, q.z, q.w};
                    // Finds the component with the largest magnitude, the lower index winning a
                    // tie. It isn't stored, since for a unit quaternion the other three give its
                    // size and the code gives its sign. Identity drops w and gets code 3; with w =
                    // -1 the code is 7.
                    int dropped = 0;
                    for (int i = 1; i < 4; ++i) {
                        if (std::fabs(c[i]) > std::fabs(c[dropped]))
                            dropped = i;
                    }
                    codes.push_back(uint32_t(dropped) | (c[dropped] < 0.0f ? 4u : 0u));
                    for (int i = 0, k = 0; i < 4; ++i) {
                        if (i != dropped)
                            channels[k++].push_back(uint16_t(Quantise(c[i], rotationScale)));
                    }
                }
                // The codes of all the block's frames come before the three channels, so a reader
                // must know the block's frame count, and the last block may be shorter.
                for (uint32_t code : codes)
                    w.Write(code, 3);
                for (const auto& channel : channels)
                    EncodeCedChannel(w, channel, m_ced.channels);
            }
            if (Translated(b)) {
                std::vector<uint16_t> channels[3];
                for (size_t f = first; f < last; ++f) {
                    const Vec& t = m_frames[f].translations[size_t(b)];
                    channels[0].push_back(uint16_t(Quantise(t.x, translationScale)));
                    channels[1].push_back(uint16_t(Quantise(t.y, translationScale)));
                    channels[2].push_back(uint16_t(Quantise(t.z, translationScale)));
                }
                for (const auto& channel : channels)
                    EncodeCedChannel(w, channel, m_ced.channels);
            }
        }
        PutBytes(data, w.Bytes().data(), w.Bytes().size());
    }
    // A closing offset marks the end of the last block, so 20 frames at 8 per block give 3 blocks
    // and 4 offsets.
    offsets.push_back(int32_t(data.size()));
}

std::vector<uint8_t> AnimationFileWriter::StreamData(int32_t type) const
{
    std::vector<uint8_t> out;
    if (type != 1) {
        // Rotations go frame by frame across the bones, but translations below go bone by bone
        // across the frames.
        for (const Frame& f : m_frames) {
            for (int32_t b = 0; b < m_boneCount; ++b) {
                const Quat& q = f.rotations[size_t(b)];
                for (float c : {q.x, q.y, q.z, q.w})
                    PutI16(out, Quantise(c, 1.0f / 32767.0f));
            }
        }
        for (int32_t b = 0; b < m_boneCount; ++b) {
            if (!Translated(b))
                continue;
            for (const Frame& f : m_frames) {
                const Vec& t = f.translations[size_t(b)];
                PutF32(out, t.x);
                PutF32(out, t.y);
                PutF32(out, t.z);
            }
        }
        return out;
    }
    std::vector<uint8_t> data;
    std::vector<int32_t> offsets;
    EncodeBlocks(data, offsets);
    PutI16(out, m_ced.framesPerBlock);
    PutI16(out, m_ced.compressedFlag);
    PutF32(out, m_ced.rotationScale > 0.0f ? m_ced.rotationScale : RotationScale());
    PutF32(out, m_ced.translationScale > 0.0f ? m_ced.translationScale : TranslationScale());
    PutI32(out, int32_t(data.size()));
    PutBytes(out, data.data(), data.size());
    return out;
}

void AnimationFileWriter::Chunk(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const
{
    // Omission wins when a tag is both omitted and replaced.
    if (m_omitted.count(tag))
        return;
    auto replaced = m_replaced.find(tag);
    w.Chunk(tag, replaced != m_replaced.end() ? replaced->second : bytes);
}

void AnimationFileWriter::WriteForm(IffWriter& w, int32_t type, bool withStream) const
{
    w.BeginForm("ANIM");
    std::vector<uint8_t> bytes;
    PutI32(bytes, 0);
    Chunk(w, "TYPE", bytes);
    bytes.clear();
    PutI32(bytes, 1);
    Chunk(w, "VERS", bytes);
    bytes.clear();
    PutI32(bytes, m_boneCount);
    // Duration counts the gaps between frames, so 31 frames at 30 per second last 1 second.
    PutF32(bytes, m_frames.empty() ? 0.0f : float(m_frames.size() - 1) / float(m_frameRate));
    PutI32(bytes, int32_t(m_frames.size()));
    PutI32(bytes, m_frameRate);
    PutI32(bytes, type);
    Chunk(w, "HDR", bytes);
    Chunk(w, "DOF", Dof(type));
    if (type == 1) {
        std::vector<uint8_t> data;
        std::vector<int32_t> offsets;
        EncodeBlocks(data, offsets);
        bytes.clear();
        PutI32(bytes, int32_t(offsets.size()));
        for (int32_t o : offsets)
            PutI32(bytes, o);
        Chunk(w, "BKBY", bytes);
    }
    if (withStream)
        Chunk(w, "STRM", StreamData(type));
    w.EndForm();
}

std::vector<uint8_t> AnimationFileWriter::Build(int32_t type) const
{
    IffWriter w;
    WriteForm(w, type, true);
    return w.Build();
}

std::vector<uint8_t> AnimationFileWriter::HeaderImage(int32_t type) const
{
    IffWriter w;
    WriteForm(w, type, false);
    return w.Build();
}

} // namespace Tools
