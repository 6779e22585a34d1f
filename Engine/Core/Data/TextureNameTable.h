#pragma once
// A mesh's texture references: one record per name occurrence, the records
// of one name chained in order.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Containers/Vector.h"

class TextureReleaser;

class TextureNameTable {
public:
    struct Record {
        float value;      // 1.0 when added (the part's alpha)
        int32_t texture;  // texture slot of the material manager
        int32_t word;
        int32_t next;     // next record of the same name, -1 at the end
    };

    TextureNameTable() = default;
    ~TextureNameTable() = default;
    TextureNameTable(const TextureNameTable&) = delete;
    TextureNameTable& operator=(const TextureNameTable&) = delete;

    void Reserve(size_t n);
    // A null or empty name is stored as "noname". Returns the record's index.
    int32_t Add(const char* name, int32_t texture);
    void Clear();
    // Drops every record's texture reference through the material manager
    // (none when it does not exist), then clears.
    void ReleaseAll(TextureReleaser* materials);

    size_t Count() const { return m_records.Count(); }
    const String& GetName(size_t index) const { return m_names[index]; }
    Record& operator[](size_t index) { return m_records[index]; }
    const Record& operator[](size_t index) const { return m_records[index]; }

private:
    StringArray m_names;
    Vector<Record> m_records;
};
