#pragma once
// One file's entry in a resource pool.
#include <cstdint>

class AnimPack;

struct ResourceSlot {
    // States held in the data word instead of data.
    static constexpr uintptr_t kFree = 0xFFFD;       // reusable
    static constexpr uintptr_t kNotLoaded = 0xFFFE;
    static constexpr uintptr_t kLoading = 0xFFFF;

    int32_t refCount;
    // The memory handle of the data; a pack member's direct pointer; or a state.
    uintptr_t data;
    int32_t size;  // bytes the resource takes (0 for pack members)
    // CRC-32 of the normalised file name, or a pack member's stored key.
    uint32_t crc;
    AnimPack* pack;  // the pack that owns the data, or null

    bool IsFree() const { return data == kFree; }
    bool IsNotLoaded() const { return data == kNotLoaded; }
    bool IsLoading() const { return data == kLoading; }
    bool IsLoaded() const { return data != kFree && data != kNotLoaded && data != kLoading; }
};
