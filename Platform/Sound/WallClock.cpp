/*
 * Reads the backend's clock into locals, so a caller may pass null for either value.
 */
#include "Platform/Sound/WallClock.h"

#include "Platform/Backend.h"

namespace Platform {

void WallClock(uint32_t* seconds, uint16_t* milliseconds)
{
    uint32_t s = 0;
    uint16_t ms = 0;
    Current().WallClock(&s, &ms);
    if (seconds)
        *seconds = s;
    if (milliseconds)
        *milliseconds = ms;
}

} // namespace Platform
