#pragma once
// Many animations read from one "AnimPAK" file: the pack owns their data
// buffer and their skeleton streams; each animation is a slot of the
// animation pool whose data points into the pack.
#include <cstddef>
#include <cstdint>

class SkeletonStream;

class AnimPack {
public:
    AnimPack(uint32_t argument, uint32_t crc) : m_argument(argument), m_crc(crc) {}
    virtual ~AnimPack() = default;
    AnimPack(const AnimPack&) = delete;
    AnimPack& operator=(const AnimPack&) = delete;

    // The data buffer, allocated once (null when it cannot be, or a second time).
    virtual uint8_t* AllocData(size_t size) = 0;
    // Frees the buffer and every stream.
    virtual void FreeAll() = 0;

    // Runs FreeAll and the destructor and gives the memory back (packs are
    // made in MemAlloc blocks).
    static void Destroy(AnimPack* pack);

    uint8_t* GetData() const { return m_data; }
    uint32_t GetArgument() const { return m_argument; }
    uint32_t GetCrc() const { return m_crc; }
    int32_t GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // The count after the release.
    int32_t DropRef() { return --m_refCount; }
    int32_t GetStreamCount() const { return m_streamCount; }
    SkeletonStream* GetStream(int32_t i) const { return m_streams[i]; }

protected:
    uint8_t* m_data = nullptr;
    uint32_t m_argument;
    uint32_t m_crc;
    int32_t m_refCount = 1;
    SkeletonStream** m_streams = nullptr;
    int32_t m_streamCount = 0;
};
