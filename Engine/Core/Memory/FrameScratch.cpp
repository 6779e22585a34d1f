/*
 * Hands out short-lived memory by moving two pointers, bottom up and top down, towards each other
 * inside one of two equal heap buffers. All state sits in g_scratch. Init must run first; until
 * then Alloc, AllocFromTop and PushMark log once and return null or 0, and Reset, Swap and
 * Shutdown do nothing. Blocks are not freed one by one: PopMark rewinds the bottom, and Swap turns
 * to the other buffer and rewinds it whole.
 */
#include "Engine/Core/Memory/FrameScratch.h"

#include <cstdint>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/EngineHeap.h"

namespace {

struct ScratchState {
    char* buffers[2] = {nullptr, nullptr};
    int current = 0;
    size_t size = 0;
    char* bottom = nullptr;
    char* top = nullptr;
    // Slot 0 holds the buffer start, so pushes use slots 1 to 15 and markTop 0 means nothing is
    // pushed.
    char* marks[FrameScratch::MarkSlots] = {};
    int markTop = 0;
    // Pushes past the last slot: they pop without moving the bottom.
    int lostMarks = 0;
    bool initialised = false;
    bool overflowLogged = false;
};

ScratchState g_scratch;

// Logs the first misuse since Init; later ones are only refused.
bool FirstFault()
{
    if (g_scratch.overflowLogged)
        return false;
    g_scratch.overflowLogged = true;
    return true;
}

void ReportNoRoom(const char* what, size_t asked)
{
    if (!FirstFault())
        return;
    if (!g_scratch.initialised)
        LogPrintf("FrameScratch: %s before Init\n", what);
    else
        LogPrintf("FrameScratch: %s of %u bytes does not fit (%u of %u bytes free)\n", what, unsigned(asked),
                  unsigned(g_scratch.top - g_scratch.bottom), unsigned(g_scratch.size));
}

// n rounded up to 8, or 0 when it cannot be.
size_t Round8(size_t n)
{
    // 13 becomes 20 & ~7 = 16. The 0 for an overflowing n looks like the result for n = 0, so
    // callers also test n itself.
    return n > SIZE_MAX - 7 ? 0 : (n + 7) & ~size_t(7);
}

} // namespace

void FrameScratch::Init(size_t size)
{
    Shutdown();
    if (size == 0)
        size = 16;
    if (size > SIZE_MAX - 15)
        Fatal("Frame scratch of %zu bytes is too large", size);
    // 100 becomes 115 & ~15 = 112. A multiple of 16 keeps the top end aligned too, since sizes
    // taken from it are multiples of 8.
    size = (size + 15) & ~size_t(15);
    for (char*& buffer : g_scratch.buffers) {
        buffer = static_cast<char*>(EngineHeap::AllocTagged(size, "", 0));
        if (!buffer)
            Fatal("Out of memory: frame scratch buffer of %zu bytes", size);
    }
    g_scratch.size = size;
    g_scratch.current = 0;
    // Has to be set before Reset, which returns early otherwise and would leave bottom and top
    // null.
    g_scratch.initialised = true;
    g_scratch.overflowLogged = false;
    Reset();
}

void FrameScratch::Reset()
{
    if (!g_scratch.initialised)
        return;
    char* start = g_scratch.buffers[g_scratch.current];
    g_scratch.bottom = start;
    g_scratch.top = start + g_scratch.size;
    g_scratch.markTop = 0;
    g_scratch.lostMarks = 0;
    g_scratch.marks[0] = start;
}

void FrameScratch::Swap()
{
    if (!g_scratch.initialised)
        return;
    // Flips between 0 and 1. The buffer being left is not touched, which keeps its blocks readable
    // until the next swap rewinds it.
    g_scratch.current ^= 1;
    Reset();
}

void FrameScratch::Shutdown()
{
    if (!g_scratch.initialised)
        return;
    EngineHeap::Free(g_scratch.buffers[0]);
    EngineHeap::Free(g_scratch.buffers[1]);
    // Clears initialised as well, so a second Shutdown returns at once and Init can call it every
    // time.
    g_scratch = ScratchState();
}

void* FrameScratch::Alloc(size_t n)
{
    size_t rounded = Round8(n);
    // A request for 0 bytes passes and gets the current bottom without moving it, so the next
    // block can have the same address.
    if (!g_scratch.initialised || (n && !rounded) || rounded > size_t(g_scratch.top - g_scratch.bottom)) {
        ReportNoRoom("Alloc", n);
        return nullptr;
    }
    char* block = g_scratch.bottom;
    g_scratch.bottom += rounded;
    return block;
}

void* FrameScratch::AllocFromTop(size_t n)
{
    size_t rounded = Round8(n);
    if (!g_scratch.initialised || (n && !rounded) || rounded > size_t(g_scratch.top - g_scratch.bottom)) {
        ReportNoRoom("AllocFromTop", n);
        return nullptr;
    }
    // Marks record only the bottom, so a block taken here survives PopMark and goes back only with
    // Reset.
    g_scratch.top -= rounded;
    return g_scratch.top;
}

size_t FrameScratch::PushMark()
{
    if (!g_scratch.initialised) {
        ReportNoRoom("PushMark", 0);
        return 0;
    }
    // The 16th nested push finds markTop at 15 and is only counted.
    if (g_scratch.markTop + 1 >= MarkSlots) {
        if (FirstFault())
            LogPrintf("FrameScratch: more than %d nested marks\n", MarkSlots - 1);
        ++g_scratch.lostMarks;
    } else {
        g_scratch.marks[++g_scratch.markTop] = g_scratch.bottom;
    }
    return size_t(g_scratch.top - g_scratch.bottom);
}

void FrameScratch::PopMark()
{
    // Lost pushes are the newest ones, so they must be popped before any stored mark is used.
    if (g_scratch.lostMarks > 0) {
        --g_scratch.lostMarks;
        return;
    }
    if (!g_scratch.initialised || g_scratch.markTop == 0) {
        if (FirstFault())
            LogPrintf("FrameScratch: PopMark without PushMark\n");
        return;
    }
    g_scratch.bottom = g_scratch.marks[g_scratch.markTop--];
}

bool FrameScratch::IsInitialised()
{
    return g_scratch.initialised;
}

size_t FrameScratch::BufferSize()
{
    return g_scratch.size;
}

const void* FrameScratch::CurrentBuffer()
{
    return g_scratch.buffers[g_scratch.current];
}
