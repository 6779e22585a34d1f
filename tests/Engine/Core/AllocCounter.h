#pragma once
// Hooks for container and string tests: they count the blocks and remember
// the sizes asked for, over the C library heap.
#include <cstddef>
#include <cstdlib>
#include <map>
#include <vector>

#include "Engine/Core/Containers/ContainerAllocHooks.h"
#include "Engine/Core/Text/StringAllocHooks.h"

struct AllocCounter {
    static inline std::vector<size_t> sizes;
    static inline std::map<void*, size_t> live;
    static inline size_t frees = 0;

    static void* Alloc(size_t size)
    {
        void* block = std::malloc(size);
        sizes.push_back(size);
        live[block] = size;
        return block;
    }
    static void Free(void* block)
    {
        ++frees;
        live.erase(block);
        std::free(block);
    }
    static void Reset()
    {
        sizes.clear();
        live.clear();
        frees = 0;
    }
};

// Installs the counter as the container and string hooks for one scope.
class CountedHooks {
public:
    CountedHooks()
    {
        AllocCounter::Reset();
        SetContainerAllocHooks(AllocCounter::Alloc, AllocCounter::Free);
        SetStringAllocHooks(AllocCounter::Alloc, AllocCounter::Free);
    }
    ~CountedHooks()
    {
        SetContainerAllocHooks(nullptr, nullptr);
        SetStringAllocHooks(nullptr, nullptr);
    }
};
