/*
 * Keeps the frames owned by a reference-counted list and picks the next one by mode. Each Add
 * checks whether the list now reaches itself through its frames' lists and records that in a flag.
 * When the last reference goes, Release uses the flag to cut the pointers leading back before it
 * deletes the frames.
 */
#include "Shared/System/AnimationFrameList.h"

#include <cmath>
#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Shared/System/AnimationControllerHolder.h"

AnimationFrameList* AnimationFrameList::Create()
{
    void* block = MemAlloc(sizeof(AnimationFrameList));
    return block ? new (block) AnimationFrameList : nullptr;
}

void AnimationFrameList::DropReference(AnimationFrameList* list)
{
    // A list that is destroying its frames is reached again only through a
    // pointer that leads back into it: that pointer holds no reference.
    if (!list || (list->flags & Releasing))
        return;
    if (--list->references > 0)
        return;
    list->~AnimationFrameList();
    MemFree(list);
}

AnimationFrameList::~AnimationFrameList()
{
    Release();
}

// A refused frame leaves the returned count as it was, which is how a caller can tell.
int32_t AnimationFrameList::Add(AnimationControllerHolder* frame)
{
    if (frame) {
        if (frame->m_heldByList) {
            // Two lists would both destroy it.
            LogPrintf("AnimationFrameList: a frame that a list already holds is refused\n");
        } else {
            if (frames.Count() == frames.Capacity())
                frames.Reserve(frames.Count() + 1);
            frames.PushBack(frame);
            frame->m_heldByList = true;
        }
    }
    // Runs even for a null or refused frame, so Add(nullptr) refreshes the flag after frames have
    // got lists of their own.
    UpdateCycleFlag();
    return int32_t(frames.Count());
}

AnimationControllerHolder* AnimationFrameList::SelectFrame()
{
    const uint32_t n = Count();
    switch (mode) {
    case SelectCurrent:
        return currentIndex < n ? frames[currentIndex] : nullptr;
    case SelectRandom: {
        if (n == 0)
            return nullptr;
        const float k = 3.0518509e-05f;
        const double product = (double(Random()) * double(k)) * double(n);
        // The product can run past n, and the remainder brings it back: Random() 100000 with n 4
        // gives about 12.2, cut to 12, so index 0.
        const uint32_t low = uint32_t(uint64_t(int64_t(std::trunc(product))));
        currentIndex = low % n;
        return frames[currentIndex];
    }
    case SelectSequential: {
        if (n == 0) {
            currentIndex = 0;
            return nullptr;
        }
        // The index is a public field and may be out of range, so it is brought back before use.
        if (currentIndex >= n)
            currentIndex = 0;
        AnimationControllerHolder* frame = frames[currentIndex];
        currentIndex = (currentIndex + 1) % n;
        return frame;
    }
    default:
        return nullptr;
    }
}

// Walks depth first. Visiting marks the lists on the current path, which stops endless recursion
// in a loop that does not contain target; each mark is cleared on the way out.
bool AnimationFrameList::Reaches(const AnimationFrameList* target)
{
    if (flags & Visiting)
        return this == target;
    flags |= Visiting;
    if (this == target) {
        flags &= ~uint32_t(Visiting);
        return true;
    }
    bool answer = false;
    for (size_t i = 0; i < frames.Count() && !answer; ++i) {
        AnimationFrameList* list = frames[i] ? frames[i]->frameList : nullptr;
        if (list)
            answer = list->Reaches(target);
    }
    flags &= ~uint32_t(Visiting);
    return answer;
}

void AnimationFrameList::UpdateCycleFlag()
{
    flags &= ~uint32_t(Cyclic);
    for (size_t i = 0; i < frames.Count(); ++i) {
        AnimationFrameList* list = frames[i] ? frames[i]->frameList : nullptr;
        if (list && (list == this || list->Reaches(this))) {
            flags |= Cyclic;
            return;
        }
    }
}

void AnimationFrameList::Unlink(const AnimationFrameList* target)
{
    if (flags & Visiting)
        return;
    flags |= Visiting;
    for (size_t i = 0; i < frames.Count(); ++i) {
        AnimationControllerHolder* frame = frames[i];
        if (!frame || !frame->frameList)
            continue;
        // Nulled without dropping a count, since target is already being destroyed. This also
        // keeps the walk from entering target itself.
        if (frame->frameList == target)
            frame->frameList = nullptr;
        else
            frame->frameList->Unlink(target);
    }
    flags &= ~uint32_t(Visiting);
}

void AnimationFrameList::BreakCycles()
{
    for (size_t i = 0; i < frames.Count(); ++i) {
        AnimationControllerHolder* frame = frames[i];
        if (!frame || !frame->frameList)
            continue;
        if (frame->frameList == this)
            frame->frameList = nullptr;
        else
            frame->frameList->Unlink(this);
    }
    flags &= ~uint32_t(Cyclic);
}

void AnimationFrameList::Release()
{
    // Set before any frame is deleted: a frame's destructor may reach DropReference with this
    // list, which then returns at once instead of destroying it twice.
    flags |= Releasing;
    if (flags & Cyclic)
        BreakCycles();
    while (frames.Count() > 0) {
        AnimationControllerHolder* frame = frames.Back();
        if (frame) {
            frame->m_heldByList = false;
            delete frame;
        }
        frames.Erase(frames.Count() - 1, 1);
    }
    flags &= ~uint32_t(Releasing);
}
