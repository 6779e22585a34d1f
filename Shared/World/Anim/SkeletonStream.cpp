/*
 * Loads bone animation streams, stored either plain or CED-compressed, samples them per bone and
 * frame, and advances playback time. Loading starts with the header, which fixes counts, channel
 * flags and (for CED) block offsets; the sample data then comes from the same file through Load,
 * or from a memory block through AttachPacked. Plain samples are computed straight from the raw
 * bytes, while CED samples pass through a small cache of decoded frames that evicts the least
 * recently used one. The compressed flag, set when the CED fields are read, decides which of the
 * two paths the getters take. Refusing a stream also frees it, and the zeroed bone count then
 * makes the getters return their defaults.
 */
#include "Shared/World/Anim/SkeletonStream.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Memory/OwnedBuffer.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Shared/World/Anim/AnimMath.h"
#include "Shared/World/Anim/CedBitReader.h"

namespace {

// The last field used, the compression type, is four bytes at offset 16, hence 20. Bytes 4 to 7
// are skipped.
constexpr int32_t kHeaderBytes = 20;
// Two 16-bit fields, two floats and a 32-bit size: 2 + 2 + 4 + 4 + 4.
constexpr int32_t kCedFieldBytes = 16;
// Four 16-bit quaternion components. The 64-bit type matters in size products: 32767 frames of
// 32767 bones need more than 32 bits.
constexpr int64_t kPlainRotationBytes = 8;
constexpr int64_t kPlainTranslationBytes = 12;

int16_t LoadI16LE(const uint8_t* bytes)
{
    // The conversion through uint16_t restores the sign: bytes FE FF give 0xFFFE, which becomes
    // -2.
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

float LoadF32LE(const uint8_t* bytes)
{
    uint32_t word = LoadU32LE(bytes);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language
    // leaves undefined.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The current chunk's bytes, freed with the holder.
class ChunkBytes {
public:
    // Copies the whole chunk up front, so callers can leave the chunk at once and still parse its
    // bytes, whichever way they return.
    explicit ChunkBytes(Iff& file) : m_size(file.chunkLength())
    {
        // An empty chunk still asks for one byte, so a null pointer means that the allocation
        // failed and not that the chunk was empty.
        m_bytes = static_cast<uint8_t*>(MemAlloc(size_t(m_size > 0 ? m_size : 1)));
        if (m_bytes && m_size > 0)
            file.readBytes(m_bytes, m_size);
    }
    ~ChunkBytes() { MemFree(m_bytes); }
    // The destructor frees the bytes, so a copied holder would free them twice.
    ChunkBytes(const ChunkBytes&) = delete;
    ChunkBytes& operator=(const ChunkBytes&) = delete;

    bool Valid() const { return m_bytes != nullptr; }
    int32_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_bytes; }

private:
    uint8_t* m_bytes = nullptr;
    int32_t m_size;
};

// Decodes one channel of `count` 16-bit running values with second-order
// differences and gives the value at `wanted`. A channel that ends early
// (a run of width 0, or the block's bits used up) keeps its last value.
uint16_t DecodeChannel(CedBitReader& bits, int32_t count, int32_t wanted)
{
    // The start value is a base, not frame 0: frame 0 is the value after the first difference.
    // With a start of 100 and differences 5, -2, 0, the slope s goes 5, 3, 3 and the frames are
    // 105, 108, 111. The unsigned 16-bit sums wrap, and the caller casts the result to int16_t to
    // get the sign back.
    uint16_t v = uint16_t(bits.Read(16));
    uint16_t s = 0;
    uint16_t result = v;
    int32_t emitted = 0;
    auto emit = [&](uint16_t d) {
        s = uint16_t(s + d);
        v = uint16_t(v + s);
        // Values after the wanted one are still decoded but not kept, because the reader must end
        // up at the start of the next channel.
        if (emitted <= wanted)
            result = v;
        ++emitted;
    };
    // A first width of zero selects the raw form, in which each difference takes a full 16 bits
    // and there is no end marker.
    if (bits.Peek(4) == 0) {
        bits.Read(4);
        for (int32_t i = 0; i < count && bits.BitsLeft() > 0; ++i)
            emit(uint16_t(bits.Read(16)));
        return result;
    }
    int32_t width = int32_t(bits.Read(4));
    while (width > 0 && bits.BitsLeft() > 0) {
        uint32_t code = bits.Read(width);
        // Codes are sign and magnitude: at width 4, 0101 is 5 and 1010 is -2. The otherwise
        // useless "minus zero", 1000, is the escape code.
        uint32_t top = 1u << (width - 1);
        if (code & top) {
            uint32_t magnitude = code & (top - 1u);
            if (magnitude == 0) {
                // The escape has two meanings. Once `count` values are out it ends the channel and
                // no width follows; before that, the next four bits are the new code width.
                if (emitted >= count)
                    break;
                width = int32_t(bits.Read(4));
                continue;
            }
            emit(uint16_t(-int32_t(magnitude)));
        } else {
            emit(uint16_t(code));
        }
    }
    return result;
}

} // namespace

SkeletonStream::SkeletonStream(MemoryManager* manager) : m_manager(manager) {}

SkeletonStream::~SkeletonStream()
{
    Free();
}

bool SkeletonStream::Refuse(const char* reason)
{
    // The name has to be logged from m_name, which Free leaves alone. The false result lets
    // callers refuse and return in one statement.
    LogPrintf("Skeleton Stream (%s) refused: %s\n", m_name, reason);
    Free();
    return false;
}

int SkeletonStream::ReadHeader(Iff& file)
{
    // A stream object can be read again: whatever it held is dropped before the new header is
    // parsed.
    Free();
    // Keeps a copy, cut to the buffer's size, because later refusals, including those from
    // AttachPacked, name the file when no Iff is at hand.
    std::snprintf(m_name, sizeof m_name, "%s", file.fileName());
    return ReadHeaderChunks(file) ? 1 : 0;
}

bool SkeletonStream::ReadHeaderChunks(Iff& file)
{
    if (!file.seekForm("ANIM", 0))
        return Refuse("no \"ANIM\" form");
    if (!file.seekFirstChunk("HDR", 0))
        return Refuse("no \"HDR\" chunk");
    {
        ChunkBytes hdr(file);
        file.exitChunk();
        if (!hdr.Valid() || hdr.Size() < kHeaderBytes)
            return Refuse("\"HDR\" is short");
        m_boneCount = LoadI32LE(hdr.Data());
        m_frameCount = LoadI32LE(hdr.Data() + 8);
        m_frameRate = LoadI32LE(hdr.Data() + 12);
        m_compressionType = LoadI32LE(hdr.Data() + 16);
    }
    // Checked before the channel flags are read, since their packing depends on the compression
    // type.
    if (m_compressionType != kPlain && m_compressionType != kCed) {
        DebugPrintf("Skeleton Stream (%s) has unknown compression type %d\n", m_name, m_compressionType);
        Free();
        return false;
    }
    // The 16-bit limit lets translation ranks fit the int16_t index table below.
    if (m_boneCount < 1 || m_boneCount > INT16_MAX)
        return Refuse("bone count out of range");
    // With at most 32767 frames, the last frame index is 32766 and the one after it still fits the
    // int16_t fields that Step fills.
    if (m_frameCount < 1 || m_frameCount > INT16_MAX)
        return Refuse("frame count out of range");
    // The rate is a divisor here and in Step.
    if (m_frameRate < 1)
        return Refuse("frame rate below 1");
    // Time from the first frame to the last, so 31 frames at 30 per second last 1.0 second. A
    // single frame has length 0.
    m_length = float(m_frameCount - 1) / float(m_frameRate);
    if (!ReadChannelFlags(file))
        return false;
    if (m_compressionType == kPlain) {
        if (!m_translationIndex.Alloc(m_manager, m_boneCount, sizeof(int16_t), "SkeletonStream"))
            return Refuse("out of memory");
        const uint8_t* flags = static_cast<const uint8_t*>(m_channelFlags.Lock(m_manager));
        int16_t* index = static_cast<int16_t*>(m_translationIndex.Lock(m_manager));
        // Plain translations are stored just for bones that have the channel, so each such bone
        // gets its rank among them. If bones 0 and 3 of four are translated, the table is 0, -1,
        // -1, 1.
        int16_t rank = 0;
        for (int32_t bone = 0; bone < m_boneCount; ++bone)
            index[bone] = (flags[bone] & kTranslationChannel) ? rank++ : int16_t(-1);
        m_translatedBoneCount = rank;
        return true;
    }
    if (!ReadBlockOffsets(file))
        return false;
    if (!m_cachedFrames.Alloc(m_manager, kCacheSize, sizeof(int32_t), "SkeletonStream") ||
        !m_stamps.Alloc(m_manager, kCacheSize, sizeof(int32_t), "SkeletonStream") ||
        !m_entries.Alloc(m_manager, kCacheSize, sizeof(DecodedFrame), "SkeletonStream"))
        return Refuse("out of memory");
    int32_t* frames = static_cast<int32_t*>(m_cachedFrames.Lock(m_manager));
    // -1 cannot match a lookup, because frames are clamped to 0 or more before they reach the
    // cache.
    for (int32_t i = 0; i < kCacheSize; ++i)
        frames[i] = -1;
    return true;
}

bool SkeletonStream::ReadChannelFlags(Iff& file)
{
    if (!file.seekFirstChunk("DOF", 0))
        return Refuse("no \"DOF\" chunk");
    ChunkBytes dof(file);
    file.exitChunk();
    // Plain files use one byte a bone. CED packs three bits a bone, rounded up to whole bytes: 5
    // bones are 15 bits, so 2 bytes.
    int64_t needed = m_compressionType == kPlain ? int64_t(m_boneCount) : (int64_t(m_boneCount) * 3 + 7) / 8;
    if (!dof.Valid() || dof.Size() < needed)
        return Refuse("\"DOF\" is shorter than its bones");
    if (!m_channelFlags.Alloc(m_manager, m_boneCount, 1, "SkeletonStream"))
        return Refuse("out of memory");
    uint8_t* flags = static_cast<uint8_t*>(m_channelFlags.Lock(m_manager));
    for (int32_t bone = 0; bone < m_boneCount; ++bone) {
        if (m_compressionType == kPlain) {
            flags[bone] = dof.Data()[bone];
            continue;
        }
        // Three bits a bone, from the least significant bit of the first byte up.
        int32_t bit = bone * 3;
        // A bone's three bits can straddle two bytes: bone 2 starts at bit 6 and takes two bits
        // from byte 0 and one from byte 1. The size check above ensures that a following byte is
        // absent only when the bits do not reach into it.
        uint32_t pair = dof.Data()[bit / 8];
        if (bit / 8 + 1 < dof.Size())
            pair |= uint32_t(dof.Data()[bit / 8 + 1]) << 8;
        flags[bone] = uint8_t((pair >> (bit % 8)) & 7u);
    }
    return true;
}

bool SkeletonStream::ReadBlockOffsets(Iff& file)
{
    if (!file.seekFirstChunk("BKBY", 0))
        return Refuse("no \"BKBY\" chunk");
    ChunkBytes bkby(file);
    file.exitChunk();
    if (!bkby.Valid() || bkby.Size() < 4)
        return Refuse("\"BKBY\" is short");
    int32_t n = LoadI32LE(bkby.Data());
    // Bounding the count first keeps a corrupt value from driving the allocation below.
    if (n < 0 || n > kMaxBlockOffsets) {
        LogPrintf("ERROR:compressedBlockByteIndexSize in CED data for (%s) is out of expected range\n", m_name);
        Free();
        return false;
    }
    if (bkby.Size() < 4 + int64_t(n) * 4)
        return Refuse("\"BKBY\" is shorter than its count");
    if (!m_blockOffsets.Alloc(m_manager, int64_t(n) + 4, sizeof(int32_t), "SkeletonStream"))
        return Refuse("out of memory");
    int32_t* offsets = static_cast<int32_t*>(m_blockOffsets.Lock(m_manager));
    // Values are stored unchecked here, because the data size and frames per block they must agree
    // with arrive later with the CED fields. CheckBlockOffsets tests them then.
    for (int32_t i = 0; i < n; ++i)
        offsets[i] = LoadI32LE(bkby.Data() + 4 + 4 * i);
    m_blockOffsetCount = n;
    return true;
}

int SkeletonStream::Load(Iff& file)
{
    if (!ReadHeader(file))
        return 0;
    if (!file.seekFirstChunk("STRM", 0)) {
        Refuse("no \"STRM\" chunk");
        return 0;
    }
    bool loaded = ReadStreamChunk(file);
    if (loaded)
        file.exitChunk();
    return loaded ? 1 : 0;
}

bool SkeletonStream::ReadStreamChunk(Iff& file)
{
    ChunkBytes strm(file);
    if (!strm.Valid())
        return Refuse("out of memory");
    if (m_compressionType == kPlain) {
        // The chunk holds the rotations of every bone for frame 0, then frame 1 and so on,
        // followed by the translations. For 3 bones, one of them translated, and 10 frames, that
        // is 240 + 120 = 360 bytes.
        int64_t rotationBytes = int64_t(m_frameCount) * m_boneCount * kPlainRotationBytes;
        int64_t translationBytes = int64_t(m_translatedBoneCount) * m_frameCount * kPlainTranslationBytes;
        // Bytes past the frames are left unread.
        if (strm.Size() < rotationBytes + translationBytes)
            return Refuse("\"STRM\" does not hold the header's frames");
        if (!m_rotations.Alloc(m_manager, int64_t(m_frameCount) * m_boneCount, kPlainRotationBytes, "SkeletonStream") ||
            !m_translations.Alloc(m_manager, int64_t(m_translatedBoneCount) * m_frameCount, kPlainTranslationBytes,
                                  "SkeletonStream"))
            return Refuse("out of memory");
        std::memcpy(m_rotations.Lock(m_manager), strm.Data(), size_t(rotationBytes));
        // Without translated bones there is nothing to copy, and memcpy must not be given a null
        // pointer even for zero bytes.
        if (translationBytes > 0)
            std::memcpy(m_translations.Lock(m_manager), strm.Data() + rotationBytes, size_t(translationBytes));
        return true;
    }
    if (!ReadCedFields(strm.Data(), strm.Size()))
        return false;
    if (strm.Size() < kCedFieldBytes + int64_t(m_compressedSize))
        return Refuse("\"STRM\" does not hold its data size");
    // Rounded up past a multiple of 32 with 4 spare bytes, as the data has
    // always been kept; the reader itself never loads past the block's bits.
    int64_t bytes = ((int64_t(m_compressedSize) + 31) & ~int64_t(31)) + 4;
    if (!m_compressedData.Alloc(m_manager, bytes, 1, "SkeletonStream"))
        return Refuse("out of memory");
    if (m_compressedSize > 0)
        std::memcpy(m_compressedData.Lock(m_manager), strm.Data() + kCedFieldBytes, size_t(m_compressedSize));
    // Runs last because it needs the compressed size and frames per block that ReadCedFields has
    // just stored.
    return CheckBlockOffsets();
}

bool SkeletonStream::ReadCedFields(const uint8_t* data, int64_t available)
{
    if (available < kCedFieldBytes)
        return Refuse("the CED fields are short");
    m_framesPerBlock = LoadI16LE(data);
    m_compressedFlag = LoadI16LE(data + 2);
    m_rotationScale = LoadF32LE(data + 4);
    m_translationScale = LoadF32LE(data + 8);
    m_compressedSize = LoadI32LE(data + 12);
    // The getters choose their path by this flag. With 0 they would look for plain samples, which
    // a CED stream does not have.
    if (m_compressedFlag == 0)
        return Refuse("a CED stream whose compressed flag is 0");
    // Written as a negated comparison so that NaN fails too; isfinite then rejects infinity.
    if (!(m_rotationScale > 0.0f) || !std::isfinite(m_rotationScale)) {
        LogPrintf("ERROR:rotation scale for (%s) is not valid\n", m_name);
        Free();
        return false;
    }
    if (!(m_translationScale > 0.0f) || !std::isfinite(m_translationScale)) {
        LogPrintf("ERROR:translation scale for (%s) is not valid\n", m_name);
        Free();
        return false;
    }
    if (m_compressedSize < 0) {
        LogPrintf("ERROR:compressed data size in CED data for (%s) is out of expected range\n", m_name);
        Free();
        return false;
    }
    // Frames per block is a divisor in CheckBlockOffsets and DecodeFrame.
    if (m_framesPerBlock < 1)
        return Refuse("frames per block below 1");
    return true;
}

bool SkeletonStream::CheckBlockOffsets()
{
    const int32_t* offsets = static_cast<const int32_t*>(m_blockOffsets.Lock(m_manager));
    for (int32_t i = 0; i < m_blockOffsetCount; ++i) {
        // Block b spans offsets[b] to offsets[b + 1], so ordered offsets within the data keep its
        // length from being negative or running past the end. Equal neighbours, an empty block,
        // are accepted, as is an offset equal to the data size.
        if (offsets[i] < 0 || offsets[i] > m_compressedSize || (i > 0 && offsets[i] < offsets[i - 1]))
            return Refuse("\"BKBY\" offsets decrease or leave the data");
    }
    // Rounds up: 100 frames at 16 per block need 7 blocks, and so 8 offsets, because the last
    // block needs an end as well. Having at least one frame, the stream needs at least two
    // offsets.
    int64_t blocks = (int64_t(m_frameCount) + m_framesPerBlock - 1) / m_framesPerBlock;
    if (blocks > int64_t(m_blockOffsetCount) - 1)
        return Refuse("\"BKBY\" blocks do not cover the frames");
    return true;
}

// Takes the sample data from memory instead of a "STRM" chunk, in the same layout. ReadHeader must
// have succeeded first, since counts, flags and block offsets come from there. The result is the
// number of bytes used, so a caller can find what follows; -1 means failure.
int32_t SkeletonStream::AttachPacked(const uint8_t* data, int32_t available)
{
    if (m_compressionType == kPlain) {
        int64_t rotationBytes = int64_t(m_frameCount) * m_boneCount * kPlainRotationBytes;
        int64_t translationBytes = int64_t(m_translatedBoneCount) * m_frameCount * kPlainTranslationBytes;
        if (!data || available < 0 || rotationBytes + translationBytes > available) {
            Refuse("the pack's data is shorter than the frames");
            return -1;
        }
        m_rotations.Attach(data);
        m_translations.Attach(data + rotationBytes);
        // The cast cannot overflow, as the sum was checked against `available`, itself an int32_t.
        return int32_t(rotationBytes + translationBytes);
    }
    if (m_compressionType != kCed)
        return 0;
    if (!data || !ReadCedFields(data, available))
        return -1;
    if (int64_t(m_compressedSize) + kCedFieldBytes > available) {
        Refuse("the pack's data is shorter than the CED data");
        return -1;
    }
    m_compressedData.Attach(data + kCedFieldBytes);
    if (!CheckBlockOffsets())
        return -1;
    return m_compressedSize + kCedFieldBytes;
}

void SkeletonStream::Free()
{
    // Each cache entry owns two buffers of its own, so these go before the array that holds their
    // handles.
    if (DecodedFrame* entries = static_cast<DecodedFrame*>(m_entries.Lock(m_manager))) {
        for (int32_t i = 0; i < m_entries.count; ++i) {
            entries[i].rotations.Free(m_manager);
            entries[i].translations.Free(m_manager);
        }
    }
    m_entries.Free(m_manager);
    m_stamps.Free(m_manager);
    m_cachedFrames.Free(m_manager);
    m_blockOffsets.Free(m_manager);
    m_channelFlags.Free(m_manager);
    m_translationIndex.Free(m_manager);
    m_translations.Free(m_manager);
    m_compressedData.Free(m_manager);
    m_rotations.Free(m_manager);
    m_blockOffsetCount = 0;
    m_entriesInUse = 0;
    m_clock = 0;
    m_missCount = 0;
    // Zero bones is what makes the getters stop early on an empty stream. The compressed flag is
    // cleared below for the same reason, so that a later plain load does not take the CED path.
    m_boneCount = 0;
    m_frameCount = 0;
    m_translatedBoneCount = 0;
    m_compressedFlag = 0;
}

// Needs a stream with frames: with a frame count of 0, frame 0 would give -1. The callers rule
// that out by testing against the bone count first.
int32_t SkeletonStream::ClampFrame(int32_t frame) const
{
    if (frame < 0)
        return 0;
    return frame >= m_frameCount ? m_frameCount - 1 : frame;
}

uint8_t SkeletonStream::GetChannelFlags(int32_t bone) const
{
    if (bone < 0 || bone >= m_boneCount)
        return 0;
    return static_cast<const uint8_t*>(m_channelFlags.Lock(m_manager))[bone];
}

bool SkeletonStream::HasTranslation(int32_t bone) const
{
    return (GetChannelFlags(bone) & kTranslationChannel) != 0;
}

int32_t SkeletonStream::GetCachedFrame(int32_t entry) const
{
    if (entry < 0 || entry >= m_entriesInUse)
        return -1;
    return static_cast<const int32_t*>(m_cachedFrames.Lock(m_manager))[entry];
}

void SkeletonStream::GetRotation(int32_t bone, int32_t frame, Quaternion& out)
{
    // Identity is set first, so a bad bone, missing data or a failed decode still leaves a usable
    // rotation.
    out = {0.0f, 0.0f, 0.0f, 1.0f};
    if (bone < 0 || bone >= m_boneCount)
        return;
    frame = ClampFrame(frame);
    if (m_compressedFlag) {
        if (DecodedFrame* decoded = LookupFrame(frame))
            out = static_cast<const Quaternion*>(decoded->rotations.Lock(m_manager))[bone];
        return;
    }
    const uint8_t* at = static_cast<const uint8_t*>(m_rotations.Lock(m_manager));
    if (!at)
        return;
    // Rotations are grouped by frame: with 20 bones, frame 2 and bone 5 give sample 45, at byte
    // 360. Loading byte by byte puts no alignment demand on the data.
    at += (int64_t(frame) * m_boneCount + bone) * kPlainRotationBytes;
    int16_t q[4] = {LoadI16LE(at), LoadI16LE(at + 2), LoadI16LE(at + 4), LoadI16LE(at + 6)};
    out = DequantiseQuaternion(q);
}

void SkeletonStream::GetTranslation(int32_t bone, int32_t frame, Vec3& out)
{
    out = {0.0f, 0.0f, 0.0f};
    if (bone < 0 || bone >= m_boneCount)
        return;
    frame = ClampFrame(frame);
    if (m_compressedFlag) {
        // DecodeFrame writes no translation for such a bone, so the entry's slot must not be read;
        // the result stays zero.
        if (!HasTranslation(bone))
            return;
        if (DecodedFrame* decoded = LookupFrame(frame))
            out = static_cast<const Vec3*>(decoded->translations.Lock(m_manager))[bone];
        return;
    }
    const int16_t* index = static_cast<const int16_t*>(m_translationIndex.Lock(m_manager));
    const uint8_t* at = static_cast<const uint8_t*>(m_translations.Lock(m_manager));
    if (!index || !at || index[bone] < 0)
        return;
    // Translations are grouped by bone, unlike rotations: rank 1 at frame 5 of 100 frames is
    // sample 105, at byte 1260.
    at += (int64_t(index[bone]) * m_frameCount + frame) * kPlainTranslationBytes;
    out = {LoadF32LE(at), LoadF32LE(at + 4), LoadF32LE(at + 8)};
}

// The array's lifetime depends on the stream. For CED it lies in a cache entry, and a later miss
// that reuses the entry overwrites it; for plain data it is built in frame scratch memory. Use it
// soon and do not free it.
const Quaternion* SkeletonStream::GetRotations(int32_t frame)
{
    if (m_boneCount < 1)
        return nullptr;
    frame = ClampFrame(frame);
    if (m_compressedFlag) {
        DecodedFrame* decoded = LookupFrame(frame);
        return decoded ? static_cast<const Quaternion*>(decoded->rotations.Lock(m_manager)) : nullptr;
    }
    auto* out = static_cast<Quaternion*>(FrameScratch::Alloc(sizeof(Quaternion) * size_t(m_boneCount)));
    if (!out)
        return nullptr;
    for (int32_t bone = 0; bone < m_boneCount; ++bone)
        GetRotation(bone, frame, out[bone]);
    return out;
}

DecodedFrame* SkeletonStream::LookupFrame(int32_t frame)
{
    auto* frames = static_cast<int32_t*>(m_cachedFrames.Lock(m_manager));
    auto* stamps = static_cast<int32_t*>(m_stamps.Lock(m_manager));
    auto* entries = static_cast<DecodedFrame*>(m_entries.Lock(m_manager));
    if (!frames || !stamps || !entries)
        return nullptr;
    // The clock counts lookups, and an entry's stamp is the clock at its last use, so the smallest
    // stamp marks the least recently used entry.
    ++m_clock;
    for (int32_t i = 0; i < m_entriesInUse; ++i) {
        if (frames[i] == frame) {
            stamps[i] = m_clock;
            return &entries[i];
        }
    }
    ++m_missCount;
    int32_t slot;
    if (m_entriesInUse < kCacheSize) {
        slot = m_entriesInUse;
        DecodedFrame& e = entries[slot];
        // Entry buffers are allocated when a slot is first used, then reused for other frames. If
        // either allocation fails both are released and the slot stays uncounted, so a later miss
        // tries it again.
        if (!e.rotations.Alloc(m_manager, m_boneCount, sizeof(Quaternion), "DecodedFrame") ||
            !e.translations.Alloc(m_manager, m_boneCount, sizeof(Vec3), "DecodedFrame")) {
            e.rotations.Free(m_manager);
            e.translations.Free(m_manager);
            return nullptr;
        }
        // Bones without a rotation channel keep what the entry holds: identity.
        auto* rotations = static_cast<Quaternion*>(e.rotations.Lock(m_manager));
        for (int32_t bone = 0; bone < m_boneCount; ++bone)
            rotations[bone] = {0.0f, 0.0f, 0.0f, 1.0f};
        ++m_entriesInUse;
    } else {
        // With the cache full, the oldest stamp loses: stamps 7, 3, 5 would pick slot 1.
        slot = 0;
        for (int32_t i = 1; i < kCacheSize; ++i) {
            if (stamps[i] < stamps[slot])
                slot = i;
        }
    }
    frames[slot] = frame;
    stamps[slot] = m_clock;
    DecodeFrame(frame, entries[slot]);
    return &entries[slot];
}

// Codes have variable width, so a frame cannot be reached directly: the block is read from its
// start, bone by bone, up to its last bone. Each bone holds its 3-bit codes for the block's
// frames, three rotation channels and three translation channels, with absent channels taking no
// bits.
void SkeletonStream::DecodeFrame(int32_t frame, DecodedFrame& entry)
{
    const int32_t* offsets = static_cast<const int32_t*>(m_blockOffsets.Lock(m_manager));
    const uint8_t* data = static_cast<const uint8_t*>(m_compressedData.Lock(m_manager));
    auto* rotations = static_cast<Quaternion*>(entry.rotations.Lock(m_manager));
    auto* translations = static_cast<Vec3*>(entry.translations.Lock(m_manager));
    const uint8_t* flags = static_cast<const uint8_t*>(m_channelFlags.Lock(m_manager));
    int32_t block = frame / m_framesPerBlock;
    if (!offsets || !data || block + 1 >= m_blockOffsetCount)
        return;
    int32_t framesInBlock = m_framesPerBlock;
    // The last block may be partly filled. With 24 frames at 16 per block, frame 20 is in block 1,
    // which holds 8 frames, and j is 4.
    if (m_frameCount - block * m_framesPerBlock < framesInBlock)
        framesInBlock = m_frameCount - block * m_framesPerBlock;
    int32_t j = frame - block * m_framesPerBlock;
    int64_t bits64 = (int64_t(offsets[block + 1]) - offsets[block]) * 8;
    CedBitReader bits(data + offsets[block], bits64 > INT32_MAX ? INT32_MAX : int32_t(bits64));
    for (int32_t bone = 0; bone < m_boneCount; ++bone) {
        if (flags[bone] & kRotationChannel) {
            uint32_t code = 0;
            for (int32_t f = 0; f < framesInBlock; ++f) {
                // The codes of the other frames are read as well, to move the reader on to the
                // channels.
                uint32_t c = bits.Read(3);
                if (f == j)
                    code = c;
            }
            float kept[3];
            for (float& k : kept)
                k = float(int16_t(DecodeChannel(bits, framesInBlock, j))) * m_rotationScale;
            // Just three components are stored; the fourth follows from unit length. Kept values
            // 0.6, 0, 0 leave 0.64, so the dropped one is 0.8. Rounding in the stored values can
            // push the sum above 1, hence the clamp before the root.
            float rest = 1.0f - (kept[0] * kept[0] + kept[1] * kept[1] + kept[2] * kept[2]);
            float dropped = Sqrt(rest > 0.0f ? rest : 0.0f);
            if (code & 4u)
                dropped = -dropped;
            float q[4];
            // The low two bits name the dropped component and bit 2 its sign. Code 6 means that
            // component 2 is missing and negative, giving kept[0], kept[1], -dropped, kept[2].
            int32_t missing = int32_t(code & 3u);
            for (int32_t c = 0, k = 0; c < 4; ++c)
                q[c] = c == missing ? dropped : kept[k++];
            rotations[bone] = {q[0], q[1], q[2], q[3]};
        }
        if (flags[bone] & kTranslationChannel) {
            float t[3];
            for (float& v : t)
                v = float(int16_t(DecodeChannel(bits, framesInBlock, j))) * m_translationScale;
            translations[bone] = {t[0], t[1], t[2]};
        }
    }
}

int32_t SkeletonStream::Step(AnimState& state, float dt) const
{
    // With one frame the length is 0, and the wrapping loops below would never end.
    if (m_frameCount < 2) {
        state.frame = 0;
        state.nextFrame = 0;
        state.fraction = 0.0f;
        return kStepNone;
    }
    float advance = dt * state.speed * state.rateScale;
    int32_t result = kStepNone;
    switch (state.playMode) {
    case 0:
        state.time += advance;
        // A huge step is reduced at once: repeated subtraction would not end.
        if (state.time >= 16.0f * m_length) {
            state.time = float(FMod(state.time, m_length));
            result = kStepWrapped;
        }
        // Wrapping keeps the overshoot: at length 1.0, a time of 2.25 becomes 0.25.
        while (state.time >= m_length) {
            state.time -= m_length;
            result = kStepWrapped;
        }
        break;
    case 1: {
        state.time += advance;
        // Play-once stops one frame interval before the length, so that nextFrame is the last
        // frame: 31 frames at 30 per second stop at about 0.967, between frames 29 and 30. While
        // time is held there, further forward steps report the end again.
        float end = m_length - 1.0f / float(m_frameRate);
        if (state.time >= end) {
            state.time = end;
            result = kStepEnded;
        }
        break;
    }
    case 2:
        state.time -= advance;
        if (state.time < 0.0f) {
            if (state.time < -16.0f * m_length)
                state.time = float(FMod(state.time, m_length));
            // FMod keeps the sign: the loop below brings it up.
            while (state.time < 0.0f)
                state.time += m_length;
            // The overshoot carries over here too: at length 1.0, a time of -0.25 becomes 0.75.
            result = kStepWrappedBackward;
        }
        break;
    case 3:
        state.time -= advance;
        if (state.time <= 0.0f) {
            state.time = 0.0f;
            result = kStepEndedBackward;
        }
        break;
    default:
        break;
    }
    float x = float(m_frameRate) * state.time;
    // Times the modes do not bound (modes 4-7, negative speeds) still give
    // frames that fit; the sample accessors clamp them into the stream.
    if (!(x > -32767.0f))
        x = x != x ? 0.0f : -32767.0f;
    // One below the int16_t maximum, leaving room for frame + 1.
    if (x > 32766.0f)
        x = 32766.0f;
    // A position of 12.25 gives frame 12, next frame 13 and fraction 0.25. The conversion
    // truncates toward zero, so a negative position gives a fraction of zero or below.
    int32_t frame = int32_t(x);
    state.frame = int16_t(frame);
    state.nextFrame = int16_t(frame + 1);
    state.fraction = x - float(frame);
    return result;
}
