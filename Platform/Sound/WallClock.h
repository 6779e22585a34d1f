#pragma once
// The C library's wall clock with milliseconds (what ftime gives), through
// the backend: the real time, or the headless backend's manual clock.
#include <cstdint>

namespace Platform {

// Seconds since 1 January 1970 (UTC) and the milliseconds within that second.
void WallClock(uint32_t* seconds, uint16_t* milliseconds);

} // namespace Platform
