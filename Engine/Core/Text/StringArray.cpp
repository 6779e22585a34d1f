/*
 * Keeps an array of separately allocated strings: PushBackCopy builds a deep copy in a MemAlloc
 * block, and DeleteAll pairs that with an explicit destructor call and MemFree.
 */
#include "Engine/Core/Text/StringArray.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"

int32_t StringArray::FindByName(const char* name, size_t start) const
{
    for (size_t i = start; i < m_strings.Count(); ++i)
        if (m_strings[i]->Compare(name) == 0)
            return int32_t(i);
    return -1;
}

void StringArray::PushBackCopy(const String& text)
{
    void* block = MemAlloc(sizeof(String));
    if (!block)
        Fatal("Out of memory: string array entry");
    String* copy = new (block) String(text);
    if (m_strings.Count() == m_strings.Capacity())
        m_strings.Reserve(m_strings.Count() + 1);
    m_strings.PushBack(copy);
}

void StringArray::DeleteAll()
{
    for (size_t i = m_strings.Count(); i-- > 0;) {
        m_strings[i]->~String();
        MemFree(m_strings[i]);
    }
    m_strings.Erase(0, m_strings.Count());
}

// The old strings go first, so other must not be this array; operator= tests for that before
// calling.
void StringArray::Assign(const StringArray& other)
{
    DeleteAll();
    m_strings.Reserve(other.Count());
    for (size_t i = 0; i < other.Count(); ++i)
        PushBackCopy(other[i]);
}
