#pragma once
// The shape the sound stack's two indexes share: entries {key, second,
// third} kept sorted by ascending key in one vector, a start capacity, and a
// byte that refuses growth beyond it. A full vector warns before it grows.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"

template <class Second, class Third>
class SoundIndex {
public:
    struct Entry {
        uint32_t key;
        Second second;
        Third third;
    };

    void Init(uint32_t capacity, bool refuseGrowth)
    {
        m_refuseGrowth = refuseGrowth ? 1 : 0;
        m_entries.Reserve(capacity);
    }

    // Binary search: the index of the key, or -1.
    int32_t Find(uint32_t key) const
    {
        size_t low = 0;
        size_t high = m_entries.Count();
        if (high == 0)
            return -1;
        for (;;) {
            size_t step = (high - low) / 2;
            if (step == 0)
                return m_entries[low].key == key ? int32_t(low) : -1;
            size_t middle = low + step;
            uint32_t k = m_entries[middle].key;
            if (k < key)
                low = middle;
            else if (k == key)
                return int32_t(middle);
            else
                high = middle;
        }
    }

    size_t Count() const { return m_entries.Count(); }
    size_t Capacity() const { return m_entries.Capacity(); }
    bool RefusesGrowth() const { return m_refuseGrowth != 0; }
    Entry& At(size_t index) { return m_entries[index]; }
    const Entry& At(size_t index) const { return m_entries[index]; }

protected:
    // Whether one more entry may go in; a full vector prints the warning first.
    bool CanGrowWith(const char* warning) const
    {
        if (m_entries.Capacity() != 0 && m_entries.Count() < m_entries.Capacity())
            return true;
        LogPrintf("%s", warning);
        return m_refuseGrowth == 0;
    }

    // Before the first entry whose key is not below the new key.
    void InsertSorted(const Entry& entry)
    {
        size_t at = 0;
        while (at < m_entries.Count() && m_entries[at].key < entry.key)
            ++at;
        m_entries.InsertCopies(at, 1, entry);
    }

    void EraseAt(size_t index) { m_entries.Erase(index, 1); }
    void Clear()
    {
        m_entries.Erase(0, m_entries.Count());
        m_entries.ShrinkToFit();
    }

private:
    // Exactly the capacity the settings ask for, then the usual doubling.
    Vector<Entry, 1> m_entries;
    uint8_t m_refuseGrowth = 0;
};
