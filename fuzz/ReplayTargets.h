#pragma once
// The fuzz targets built into the replay program, by name.
#include <cstddef>
#include <cstdint>

struct ReplayTarget {
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};

extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;
