/*
 * Turns sound texts into an id and switch pairs. Parse takes the id from the start of the text,
 * then searches the whole text for switch parts, with ReadInt moving the read pointer past each
 * number it accepts. New pairs are appended at the current count, so a reused reference needs Init
 * first unless its old pairs are to stay.
 */
#include "App/Sound/SoundRef.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// A decimal integer as the C library's "%d" reads it: blanks, a sign, digits.
bool ReadInt(const char*& p, int32_t* value)
{
    const char* s = p;
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    const char* digits = s;
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    char* end = nullptr;
    long n = std::strtol(s, &end, 10);
    // Where long is wider than 32 bits, "5000000000" is clamped to 2147483647 instead of wrapping.
    if (n > INT32_MAX)
        n = INT32_MAX;
    if (n < INT32_MIN)
        n = INT32_MIN;
    *value = int32_t(n);
    p = end;
    return true;
}

} // namespace

void SoundRef::Init()
{
    position = Vec3{0.0f, 0.0f, 0.0f};
    soundId = -1;
    for (SoundSwitchPair& pair : pairs)
        pair = SoundSwitchPair{255, 255};
    pairCount = 0;
}

void SoundRef::Copy(const SoundRef& from)
{
    position = from.position;
    soundId = from.soundId;
    pairCount = from.pairCount;
    for (int32_t i = 0; i < pairCount && i < kMaxPairs; ++i)
        pairs[i] = from.pairs[i];
}

bool SoundRef::Parse(const char* text)
{
    if (!text || !*text) {
        soundId = -1;
        return true;
    }
    const char* p = text;
    int32_t id = 0;
    if (p[0] != 'S' || p[1] != '=' || !ReadInt(p += 2, &id))
        return false;
    soundId = int16_t(id);
    // Each "V=" once, in order; a part without both numbers is skipped.
    for (const char* at = std::strstr(text, "V="); at; at = std::strstr(at + 1, "V=")) {
        const char* q = at + 2;
        int32_t switchId = 0;
        int32_t value = 0;
        // A part such as "V=3" takes no pair, and the search goes on behind it.
        if (!ReadInt(q, &switchId) || *q != ',' || !ReadInt(++q, &value))
            continue;
        if (pairCount < 0 || pairCount >= kMaxPairs)
            continue;
        pairs[pairCount] = SoundSwitchPair{uint8_t(switchId), uint8_t(value)};
        ++pairCount;
    }
    return true;
}
