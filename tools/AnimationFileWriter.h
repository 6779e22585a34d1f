#pragma once
// Writes skeletal animation files: FORM "ANIM" with "TYPE", "VERS", "HDR",
// "DOF", ("BKBY") and "STRM", plain (quantised quaternions and float
// translations) or CED (blocks of delta-coded channels, encoded here).
// The header image and stream data of a pack member come from the same
// frames. Chunks can be replaced or left out to make malformed files.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/IffWriter.h"

namespace Tools {

// Bits of a CED block, least significant bit of each byte first.
class CedBitWriter {
public:
    // The low `bits` bits of value (up to 16).
    void Write(uint32_t value, int bits);
    // Zero bits up to the next byte.
    void PadToByte();
    size_t BitCount() const { return m_bits; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
};

// How channels are coded: `runLength` values per run (0: one run), each
// run with the smallest width that holds its differences; `fixed` writes
// 16-bit differences after a look-ahead of 0 (also used when no width fits).
struct CedChannelOptions {
    size_t runLength = 0;
    bool fixed = false;
};

// One channel: the start value, then second differences of `values`.
void EncodeCedChannel(CedBitWriter& w, const std::vector<uint16_t>& values, const CedChannelOptions& options = {});

class AnimationFileWriter {
public:
    struct Quat {
        float x, y, z, w;
    };
    struct Vec {
        float x, y, z;
    };
    struct Frame {
        std::vector<Quat> rotations;     // one per bone
        std::vector<Vec> translations;  // one per bone; read for translated bones
    };
    struct CedOptions {
        int16_t framesPerBlock = 8;
        int16_t compressedFlag = 1;
        float rotationScale = 0.0f;     // 0: chosen from the data
        float translationScale = 0.0f;  // 0: chosen from the data
        CedChannelOptions channels;
        // Bones given a rotation channel (all when empty).
        std::vector<bool> rotated;
    };

    AnimationFileWriter(int32_t boneCount, int32_t frameRate) : m_boneCount(boneCount), m_frameRate(frameRate) {}

    void SetTranslated(int32_t bone, bool translated);
    void AddFrame(const Frame& frame) { m_frames.push_back(frame); }
    // A frame of identity rotations and zero translations.
    Frame EmptyFrame() const;
    void SetCed(const CedOptions& options) { m_ced = options; }

    // The whole file of compression type 0 (plain) or 1 (CED).
    std::vector<uint8_t> Build(int32_t type) const;
    // A pack member: the chunked header (no "STRM") and the "STRM" bytes.
    std::vector<uint8_t> HeaderImage(int32_t type) const;
    std::vector<uint8_t> StreamData(int32_t type) const;
    // The CED rotation and translation scales Build uses.
    float RotationScale() const;
    float TranslationScale() const;

    void ReplaceChunk(const std::string& tag, const std::vector<uint8_t>& bytes) { m_replaced[tag] = bytes; }
    void OmitChunk(const std::string& tag) { m_omitted.insert(tag); }

    int32_t BoneCount() const { return m_boneCount; }
    size_t FrameCount() const { return m_frames.size(); }

private:
    void WriteForm(IffWriter& w, int32_t type, bool withStream) const;
    void Chunk(IffWriter& w, const std::string& tag, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> Dof(int32_t type) const;
    // The CED data and its block offsets.
    void EncodeBlocks(std::vector<uint8_t>& data, std::vector<int32_t>& offsets) const;
    bool Translated(int32_t bone) const;
    bool Rotated(int32_t bone) const;

    int32_t m_boneCount;
    int32_t m_frameRate;
    std::vector<Frame> m_frames;
    std::vector<bool> m_translated;
    CedOptions m_ced;
    std::map<std::string, std::vector<uint8_t>> m_replaced;
    std::set<std::string> m_omitted;
};

} // namespace Tools
