#pragma once
// The translucent sorter's frame levels as the world drives them around the
// portals' drawing: a push makes the sorter save its triangle and matrix
// counts for the level it enters (the deeper of the two at most), a pop goes
// back one level. The sorter belongs to rendering, so both go through the
// render services (nothing happens without them).
class FrameCounters {
public:
    static void Push();
    static void Pop();
};
