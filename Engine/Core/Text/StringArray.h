#pragma once
// A growable array of owned strings.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Text/String.h"

class StringArray {
public:
    StringArray() = default;
    StringArray(const StringArray& other) { Assign(other); }
    StringArray& operator=(const StringArray& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~StringArray() { DeleteAll(); }

    size_t Count() const { return m_strings.Count(); }
    String& operator[](size_t index) { return *m_strings[index]; }
    const String& operator[](size_t index) const { return *m_strings[index]; }

    // First index at or after start whose string equals name; -1 if none.
    int32_t FindByName(const char* name, size_t start = 0) const;
    void PushBackCopy(const String& text);
    void DeleteAll();
    void Assign(const StringArray& other);

private:
    PtrVector<String> m_strings;
};
