/*
 * Hashes a name in one pass up to its terminator; the pointer constructor alone checks for null.
 */
#include "Engine/Core/Identity/NameHash.h"

#include "Engine/Core/Text/String.h"

uint32_t NameHash::Compute(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p; ++p) {
        // Bytes are taken sign-extended: 0x80-0xFF set the upper bits.
        auto b = uint32_t(int32_t(static_cast<signed char>(*p)));
        if (b >= 'A' && b <= 'Z')
            b += 0x20;
        // "AB" gives 0x61, then 0x61 << 7 | 0x62 = 0x30E2.
        h = ((h >> 25) ^ b) | (h << 7);
    }
    return h;
}

NameHash::NameHash(const char* text) : m_value(text ? Compute(text) : 0) {}

NameHash::NameHash(const String& text) : m_value(Compute(text.CStr())) {}
