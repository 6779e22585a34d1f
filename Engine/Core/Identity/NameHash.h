#pragma once
// A cheap case-insensitive 32-bit id of a name: per byte, rotate left by 7
// and mix in the lower-cased byte.
#include <cstdint>

class String;

class NameHash {
public:
    static uint32_t Compute(const char* text);

    NameHash() = default;
    // 0 for null.
    NameHash(const char* text);
    NameHash(const String& text);

    uint32_t Value() const { return m_value; }
    bool operator==(const NameHash& other) const { return m_value == other.m_value; }

private:
    uint32_t m_value = 0;
};
