#pragma once
// The 3D block of a 3D sample's kind header: cone inside and outside angles,
// cone outside volume, minimum and maximum distance, two further distance
// values, a mode value, four further values and a reserved word. A voice's
// 3D record takes its parts 2 to 5 from it.
#include <cstdint>

class Sound3DDefaults {
public:
    static constexpr int32_t kWords = 13;

    explicit Sound3DDefaults(const uint8_t* bytes);
    virtual ~Sound3DDefaults() = default;
    virtual int32_t Size() const { return kWords * 4; }

    // The raw 32-bit words (floats, as the record keeps them).
    uint32_t Word(int32_t index) const { return m_words[index]; }

private:
    uint32_t m_words[kWords];
};
