#pragma once
// An animation pack whose buffer and stream records come from the engine
// heap and whose streams are the installed skeleton stream services'.
#include "Engine/Core/Resources/AnimPack.h"

class SkeletonStreamServices;

class HeapAnimPack : public AnimPack {
public:
    HeapAnimPack(uint32_t argument, uint32_t crc, SkeletonStreamServices* services);
    ~HeapAnimPack() override;

    uint8_t* AllocData(size_t size) override;
    void FreeAll() override;
    // Builds `count` empty streams; false when they cannot be allocated.
    bool AllocStreams(int32_t count);

    // Made in a MemAlloc block; null when out of memory.
    static HeapAnimPack* Create(uint32_t argument, uint32_t crc, SkeletonStreamServices* services);

private:
    SkeletonStreamServices* m_services;
    uint8_t* m_streamRecords = nullptr;
};
