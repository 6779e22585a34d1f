#pragma once
// Serves every request of up to 252 bytes (256 with its size word) from 32
// buckets of items of 8 to 256 bytes; larger requests go to MemAlloc. Once
// installed it backs the string and container hooks, and its EngineAllocator
// interface backs EngineAlloc when the game sets it.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Memory/EngineAllocator.h"

class MemoryBucket;

class SmallBlockAllocator final : public EngineAllocator {
public:
    static constexpr int32_t MaxItemSize = 256;
    static constexpr int32_t BucketCount = 32;

    using ReportPrinter = void (*)(const char* line);

    explicit SmallBlockAllocator(uint8_t flags = 0);
    SmallBlockAllocator(const SmallBlockAllocator&) = delete;
    SmallBlockAllocator& operator=(const SmallBlockAllocator&) = delete;
    // Frees every chunk: every block handed out must be gone by then.
    ~SmallBlockAllocator();

    void* AllocTagged(size_t size, const char* tag, uint32_t flags) override;
    void* Alloc(size_t size) override;
    void Free(void* block) override;
    // The detailed report without a printer: writes nothing.
    void Report() override;
    void ReleaseEmptyChunks() override;

    // Writes the statistics through the printer, one line per call; returns
    // the bucket count.
    int Report(int detailed, ReportPrinter printer);

    // The bucket that serves a request of `size` bytes, -1 for MemAlloc.
    static int BucketIndexFor(size_t size);
    MemoryBucket& Bucket(int index) { return *m_buckets[index]; }

private:
    [[maybe_unused]] int32_t m_maxItemSize = MaxItemSize;
    int32_t m_bucketCount = BucketCount;
    [[maybe_unused]] uint8_t m_flags;
    MemoryBucket** m_buckets;
};

void CreateSmallBlockAllocator();
// Creates the allocator when needed and makes it the string and container
// hooks and the heap's shutdown step.
void InstallSmallBlockAllocator();
// Only while an engine allocator is set: takes the hooks back and destroys
// the allocator.
void UninstallSmallBlockAllocator();
EngineAllocator* GetSmallBlockAllocator();
