#pragma once
// The engine allocator interface (the small-block allocator once the game
// exists) and the allocation path that prefers it.
#include <cstddef>
#include <cstdint>

class EngineAllocator {
public:
    virtual void* AllocTagged(size_t size, const char* tag, uint32_t flags) = 0;
    virtual void* Alloc(size_t size) = 0;
    virtual void Free(void* block) = 0;
    virtual void Report() = 0;
    virtual void ReleaseEmptyChunks() = 0;

protected:
    ~EngineAllocator() = default;
};

// Set once, before anything allocates through it.
void SetEngineAllocator(EngineAllocator* allocator);
EngineAllocator* GetEngineAllocator();

void* EngineAlloc(size_t size);
void EngineFree(void* block);
