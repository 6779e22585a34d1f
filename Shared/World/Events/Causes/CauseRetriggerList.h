#pragma once
// An actor's causes that are blocked after firing, each with its seconds
// left (negative: for ever). It blocks the cause object, whichever link
// list holds it.
#include <cstddef>

#include "Engine/Core/Containers/Vector.h"

class Cause;

class CauseRetriggerList {
public:
    struct Entry {
        float secondsLeft;
        Cause* cause;  // not owned
    };

    void Add(float seconds, Cause* cause) { m_entries.PushBack(Entry{seconds, cause}); }
    bool Contains(const Cause* cause) const;
    // Entries with a negative time stay; others lose dt and go once the
    // frame time reaches what they had left.
    void Update(float dt);
    void Clear() { m_entries.Erase(0, m_entries.Count()); }

    size_t Count() const { return m_entries.Count(); }
    bool IsEmpty() const { return m_entries.IsEmpty(); }
    const Entry& Get(size_t index) const { return m_entries[index]; }

private:
    Vector<Entry> m_entries;
};
