#pragma once
// One skeletal animation: per bone and frame a rotation and, for some bones,
// a translation, at an integer frame rate. Read from the "ANIM" form of an
// animation file (or attached in place from an animation pack) into blocks
// of the animation pool's memory manager. Plain streams (compression type
// 0) hold quantised quaternions and float translations for every frame; CED
// streams (type 1) hold blocks of delta-coded channels, decoded a whole
// frame at a time into a cache of the last four decoded frames.
//
// ReadHeader and Load return 0 and log a line naming the file when a chunk
// is missing or short, a count or scale is out of range, the frame rate is
// below 1, "STRM" does not hold what the header counts, "BKBY" offsets
// decrease or leave the data or its blocks do not cover the frames, or a
// CED stream's compressed flag is 0; the stream is then freed.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Anim/AnimState.h"
#include "Shared/World/Anim/DecodedFrame.h"
#include "Shared/World/Anim/PoolBlock.h"

class Iff;
class MemoryManager;

class SkeletonStream {
public:
    static constexpr int32_t kPlain = 0;
    static constexpr int32_t kCed = 1;
    static constexpr uint8_t kRotationChannel = 2;
    static constexpr uint8_t kTranslationChannel = 4;
    // Decoded frames kept per CED stream: a mesh samples two neighbouring
    // frames per layer and update.
    static constexpr int32_t kCacheSize = 4;
    static constexpr int32_t kMaxBlockOffsets = 8192;

    // Step's results.
    static constexpr int32_t kStepNone = 0;
    static constexpr int32_t kStepWrapped = 1;
    static constexpr int32_t kStepWrappedBackward = 2;
    static constexpr int32_t kStepEnded = 3;
    static constexpr int32_t kStepEndedBackward = 4;

    explicit SkeletonStream(MemoryManager* manager);
    ~SkeletonStream();
    SkeletonStream(const SkeletonStream&) = delete;
    SkeletonStream& operator=(const SkeletonStream&) = delete;

    // Enters FORM "ANIM" and reads "HDR", "DOF" and (CED) "BKBY"; allocates
    // the per-type tables and sets the length. 1, or 0 (logged, freed).
    int ReadHeader(Iff& file);
    // ReadHeader, then "STRM".
    int Load(Iff& file);
    // After ReadHeader on a pack member: points the samples into the pack's
    // data; the bytes taken, or -1 (logged, freed) when they do not fit in
    // `available` or the CED fields are bad.
    int32_t AttachPacked(const uint8_t* data, int32_t available);
    // The same over data known to hold the whole stream.
    int32_t AttachPacked(const uint8_t* data) { return AttachPacked(data, INT32_MAX); }
    // Releases every block the stream owns; packed data is only forgotten.
    void Free();

    // Frames are clamped into the stream; bones outside it give identity
    // rotations and zero translations.
    void GetRotation(int32_t bone, int32_t frame, Quaternion& out);
    // (0, 0, 0) for a bone without translation.
    void GetTranslation(int32_t bone, int32_t frame, Vec3& out);
    // Every bone's rotation at the frame. CED: the cached frame's array;
    // plain: an array taken from FrameScratch, valid until the caller's mark
    // is popped. Null when the scratch has no room.
    const Quaternion* GetRotations(int32_t frame);
    // Advances the state by dt seconds; fills frame, next frame and fraction.
    int32_t Step(AnimState& state, float dt) const;

    bool HasTranslation(int32_t bone) const;
    uint8_t GetChannelFlags(int32_t bone) const;
    int32_t GetBoneCount() const { return m_boneCount; }
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetFrameRate() const { return m_frameRate; }
    int32_t GetCompressionType() const { return m_compressionType; }
    float GetLength() const { return m_length; }
    int32_t GetTranslatedBoneCount() const { return m_translatedBoneCount; }
    int32_t GetCacheMissCount() const { return m_missCount; }
    int32_t GetCacheEntriesInUse() const { return m_entriesInUse; }
    // The frames the cache holds, in entry order (-1 for an unused entry).
    int32_t GetCachedFrame(int32_t entry) const;

private:
    bool ReadHeaderChunks(Iff& file);
    bool ReadChannelFlags(Iff& file);
    bool ReadBlockOffsets(Iff& file);
    bool ReadStreamChunk(Iff& file);
    bool ReadCedFields(const uint8_t* data, int64_t available);
    bool CheckBlockOffsets();
    bool Refuse(const char* reason);
    int32_t ClampFrame(int32_t frame) const;
    DecodedFrame* LookupFrame(int32_t frame);
    void DecodeFrame(int32_t frame, DecodedFrame& entry);

    MemoryManager* m_manager;
    // The file name for messages, cut to fit.
    char m_name[64] = {};
    int32_t m_boneCount = 0;
    int32_t m_frameCount = 0;
    int32_t m_frameRate = 0;
    int32_t m_compressionType = 0;
    float m_length = 0.0f;
    PoolBlock m_channelFlags;
    // Plain: 4 x i16 per bone and frame, frame-major, as the file holds them.
    PoolBlock m_rotations;
    // Plain: 3 x f32 per translated bone and frame, bone-major.
    PoolBlock m_translations;
    PoolBlock m_translationIndex;
    int16_t m_translatedBoneCount = 0;
    int16_t m_framesPerBlock = 0;
    int16_t m_compressedFlag = 0;
    float m_rotationScale = 0.0f;
    float m_translationScale = 0.0f;
    int32_t m_compressedSize = 0;
    PoolBlock m_compressedData;
    PoolBlock m_blockOffsets;
    int32_t m_blockOffsetCount = 0;
    int32_t m_clock = 0;
    int32_t m_missCount = 0;
    int32_t m_entriesInUse = 0;
    PoolBlock m_cachedFrames;
    PoolBlock m_stamps;
    PoolBlock m_entries;
};
