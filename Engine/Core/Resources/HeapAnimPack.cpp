/*
 * Backs an animation pack with three heap blocks: the raw data, the stream records and an array of
 * pointers to the streams built in those records. Each block is allocated once, and FreeAll
 * returns the pack to its empty state.
 */
#include "Engine/Core/Resources/HeapAnimPack.h"

#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"

HeapAnimPack::HeapAnimPack(uint32_t argument, uint32_t crc, SkeletonStreamServices* services)
    : AnimPack(argument, crc), m_services(services)
{
}

HeapAnimPack::~HeapAnimPack()
{
    FreeAll();
}

HeapAnimPack* HeapAnimPack::Create(uint32_t argument, uint32_t crc, SkeletonStreamServices* services)
{
    void* block = MemAlloc(sizeof(HeapAnimPack));
    return block ? new (block) HeapAnimPack(argument, crc, services) : nullptr;
}

uint8_t* HeapAnimPack::AllocData(size_t size)
{
    if (m_data)
        return nullptr;
    // Zero bytes still get a one-byte block, so null here means failure.
    m_data = static_cast<uint8_t*>(MemAlloc(size ? size : 1));
    return m_data;
}

bool HeapAnimPack::AllocStreams(int32_t count)
{
    if (m_streams || count < 0)
        return false;
    size_t recordSize = m_services->StreamRecordSize();
    size_t n = size_t(count);
    m_streams = static_cast<SkeletonStream**>(MemAlloc((n ? n : 1) * sizeof(SkeletonStream*)));
    m_streamRecords = static_cast<uint8_t*>(MemAlloc(n && recordSize ? n * recordSize : 1));
    if (!m_streams || !m_streamRecords)
        return false;
    // The member itself is the loop counter, so it tells FreeAll exactly how many streams were
    // constructed.
    for (m_streamCount = 0; m_streamCount < count; ++m_streamCount)
        m_streams[m_streamCount] = m_services->ConstructStream(m_streamRecords + size_t(m_streamCount) * recordSize);
    return true;
}

void HeapAnimPack::FreeAll()
{
    // Streams go first, since they were built inside the record block freed below.
    for (int32_t i = 0; i < m_streamCount; ++i)
        m_services->FreeStream(m_streams[i]);
    m_streamCount = 0;
    MemFree(m_streams);
    m_streams = nullptr;
    MemFree(m_streamRecords);
    m_streamRecords = nullptr;
    MemFree(m_data);
    m_data = nullptr;
}
