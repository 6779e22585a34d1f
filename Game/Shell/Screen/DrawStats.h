#pragma once
// The screen sprites' drawing statistics: five counters, all 0 at start-up.
// Only the primitive count (the third) is ever added to; nothing reads them
// but a debugger.
#include <cstdint>

struct DrawStats {
    static constexpr int32_t kCounters = 5;
    static constexpr int32_t kPrimitives = 2;

    static void AddPrimitives(int32_t n) { counters[kPrimitives] += n; }

    static inline int32_t counters[kCounters] = {};
};
