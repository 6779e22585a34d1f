#pragma once
// Per-frame temporary memory: two equal buffers from the engine heap, bumped
// from the bottom (and the top) of the current one, with a stack of marks. The
// buffers swap at the end of every frame, so a block stays valid until the
// second swap after it was taken.
#include <cstddef>

class FrameScratch {
public:
    static constexpr int MarkSlots = 16;

    static void Init(size_t size);
    static void Reset();
    static void Swap();
    static void Shutdown();

    // Null when the buffer has no room (logged once); callers skip the work.
    static void* Alloc(size_t n);
    static void* AllocFromTop(size_t n);
    // Returns the bytes still free.
    static size_t PushMark();
    // Gives back everything taken from the bottom since the matching push.
    static void PopMark();

    static bool IsInitialised();
    static size_t BufferSize();
    static const void* CurrentBuffer();
};
