#pragma once
// The alpha manager's two-level counter stack used around portal drawing:
// a push saves the manager's triangle and vertex counts for the level it
// enters (the deeper of the two at most), a pop goes back one level.
#include <cstdint>

class FrameCounters {
public:
    struct Counts {
        int32_t triangles = 0;
        int32_t vertices = 0;
    };

    // Depth + 1; the current level is the depth, at most 1; the counts
    // given (the alpha manager's now) are saved for that level.
    void Push(const Counts& alphaCounts);
    // Depth - 1 when above 0; the current level is the new depth, at most 1.
    void Pop();

    int32_t Depth() const { return m_depth; }
    int32_t CurrentLevel() const { return m_current; }
    const Counts& Saved(int32_t level) const { return m_saved[level > 0 ? 1 : 0]; }

private:
    int32_t m_depth = 0;
    int32_t m_current = 0;
    Counts m_saved[2];
};
