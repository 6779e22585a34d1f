/*
 * Stores texts one after another and finds them through a table of offsets, which stay valid when
 * the buffer moves. Set appends a text and records its offset. Get turns an index back into a
 * pointer, good until the buffer is next changed.
 */
#include "Engine/Core/Text/StringPool.h"

#include <cstring>
#include <functional>

uint32_t StringPool::AppendText(const char* text)
{
    if (!text)
        text = "";
    // A text of this pool would move with the buffer when it grows.
    std::less_equal<const char*> le;
    if (m_buffer.Length() && le(m_buffer.CStr(), text) && le(text, m_buffer.CStr() + m_buffer.Length())) {
        String copy(text);
        return AppendText(copy.CStr());
    }
    int64_t needed = int64_t(std::strlen(text)) + 1;
    int64_t room = int64_t(m_buffer.Capacity()) - m_buffer.Length();
    if (room < needed) {
        // Grows by at least half the length or 100: at length and capacity 1000, 10 more bytes
        // give 1000 + 500 + 1 = 1501.
        int64_t growth = needed - room;
        if (growth < m_buffer.Length() / 2)
            growth = m_buffer.Length() / 2;
        if (growth < 100)
            growth = 100;
        int64_t capacity = int64_t(m_buffer.Capacity()) + growth + 1;
        m_buffer.Reserve(capacity > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(capacity));
    }
    // Also runs after Clear, so offset 0 is again the empty text.
    if (m_buffer.Length() == 0)
        m_buffer.AppendChar(0);
    uint32_t offset = uint32_t(m_buffer.Length());
    m_buffer.Append(text, uint32_t(needed));
    return offset;
}

uint32_t StringPool::Set(const char* text, uint32_t index)
{
    uint32_t offset = AppendText(text);
    if (index == 0) {
        m_offsets.PushBack(offset);
        return Count();
    }
    // Skipped slots get offset 0 and read as empty.
    if (m_offsets.Count() < index)
        m_offsets.Resize(index, 0);
    // The replaced text's bytes stay in the buffer.
    m_offsets[index - 1] = offset;
    return index;
}

const char* StringPool::Get(uint32_t id) const
{
    uint32_t index = id & 0xFFFF;
    if (index == 0 || index > m_offsets.Count())
        return "";
    return m_buffer.CStr() + m_offsets[index - 1];
}

void StringPool::Clear()
{
    m_buffer.Clear();
    m_offsets.Erase(0, m_offsets.Count());
}

void StringPool::ShrinkBuffer(int32_t slack)
{
    if (m_buffer.Capacity() - m_buffer.Length() <= slack)
        return;
    String exact;
    exact.Assign(m_buffer.CStr(), uint32_t(m_buffer.Length()));
    m_buffer.Swap(exact);
}

void StringPool::Compact(int32_t slack, int32_t slotSlack)
{
    ShrinkBuffer(slack);
    if (int64_t(m_offsets.Capacity()) - int64_t(m_offsets.Count()) > slotSlack)
        m_offsets.ShrinkToFit();
}
