#pragma once
// A property table with the first letters of its keys noted once, so that
// a key no row can hold is turned away without walking the rows. Rows are
// still matched in order: the first row whose key equals (ignoring case)
// wins, as with the table alone.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"

class PropertyTableIndex {
public:
    // The table must outlive the index (tables are static arrays).
    explicit PropertyTableIndex(const PropertyTableRow* table);

    const PropertyTableRow* Table() const { return m_table; }
    // The first row whose key is `key` ignoring case; null when none is.
    const PropertyTableRow* Find(const char* key) const;

private:
    const PropertyTableRow* m_table;
    uint64_t m_firstLetters[4] = {}; // one bit per folded first byte
};

// The index of a class's static table (`Record::Table()`), made on first use.
template <class Record> const PropertyTableIndex& TableIndexOf()
{
    static const PropertyTableIndex index(Record::Table());
    return index;
}
