/*
 * Builds a 256-bit set of folded first key bytes, which Find consults before it walks the rows.
 */
#include "Engine/Core/Data/PropertyTableIndex.h"

#include "Engine/Core/Text/TextCompare.h"

namespace {

// A byte as CompareNoCase folds it.
int Folded(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

} // namespace

PropertyTableIndex::PropertyTableIndex(const PropertyTableRow* table)
    : m_table(table)
{
    for (const PropertyTableRow* row = table; row && row->key; ++row) {
        int c = Folded(row->key[0]);
        // The upper two bits of the byte pick the word and the lower six the bit: 'I' (73) sets
        // bit 9 of word 1. Folding here must match Find's, or present keys would be turned away.
        m_firstLetters[c >> 6] |= uint64_t(1) << (c & 63);
    }
}

const PropertyTableRow* PropertyTableIndex::Find(const char* key) const
{
    if (!m_table || !key)
        return nullptr;
    int first = Folded(key[0]);
    if (!(m_firstLetters[first >> 6] >> (first & 63) & 1))
        return nullptr;
    for (const PropertyTableRow* row = m_table; row->key; ++row) {
        if (Folded(row->key[0]) == first && CompareNoCase(key, row->key) == 0)
            return row;
    }
    return nullptr;
}
