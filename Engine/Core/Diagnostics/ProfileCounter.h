#pragma once
// A named timing counter in a tree of measured areas of a frame. Counters are
// static objects: each joins one global list while static initialisers run
// (at the front, so the list runs newest first) and leaves it at exit.
#include <cstdint>

class ProfileCounter {
public:
    ProfileCounter(const char* name, ProfileCounter* parent);
    ~ProfileCounter();
    ProfileCounter(const ProfileCounter&) = delete;
    ProfileCounter& operator=(const ProfileCounter&) = delete;

    // Leaves the global list; a counter not in it leaves the list alone.
    void Unregister();

    static ProfileCounter* First();
    ProfileCounter* Next() const { return m_next; }
    const char* Name() const { return m_name; }
    ProfileCounter* Parent() const { return m_parent; }
    int32_t Value() const { return m_value; }

private:
    int32_t m_value;
    const char* m_name;
    ProfileCounter* m_parent;
    // Timing words for a profiler display; nothing in the game fills them.
    [[maybe_unused]] int32_t m_timingA[2];
    ProfileCounter* m_next;
    [[maybe_unused]] int32_t m_timingB[2];
    [[maybe_unused]] int32_t m_mark;
    [[maybe_unused]] int32_t m_spare;
};
