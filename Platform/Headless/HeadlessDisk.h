#pragma once
// The disk's free space as a headless test scripts it; unscripted, the real
// file system answers.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct HeadlessDisk {
    bool scripted = false;
    bool fails = false;
    uint64_t available = 0;
    uint64_t total = 0;
    uint64_t free = 0;
    // The disk paths asked about, in order.
    std::vector<std::string> queries;

    void Script(uint64_t availableBytes, uint64_t totalBytes, uint64_t freeBytes)
    {
        scripted = true;
        fails = false;
        available = availableBytes;
        total = totalBytes;
        free = freeBytes;
    }
};

} // namespace Platform
