#pragma once
// Many texts back to back in one buffer, addressed by a 1-based index.
// Offset 0 always holds an empty text.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Engine/Core/Containers/Vector.h"

class StringPool {
public:
    StringPool() = default;
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // Appends the text with its terminator; returns its offset.
    uint32_t AppendText(const char* text);
    // Index 0 adds a new text and returns its index; otherwise the text
    // replaces the one at that index.
    uint32_t Set(const char* text, uint32_t index);
    // The text of the 1-based index in the low 16 bits of id; "" otherwise.
    const char* Get(uint32_t id) const;
    uint32_t Count() const { return uint32_t(m_offsets.Count()); }
    void Clear();
    void ShrinkBuffer(int32_t slack);
    void Compact(int32_t slack, int32_t slotSlack);

    const String& Buffer() const { return m_buffer; }
    size_t OffsetCapacity() const { return m_offsets.Capacity(); }

private:
    String m_buffer;
    Vector<uint32_t> m_offsets;
};
