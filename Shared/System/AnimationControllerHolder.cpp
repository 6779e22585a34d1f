/*
 * Shares one frame list among copied holders by counting references. Copying takes a reference,
 * while Reset, Clear, the destructor and assignment let go through DropList; AddFrame creates the
 * list on first use.
 */
#include "Shared/System/AnimationControllerHolder.h"

#include "Engine/Core/Memory/MemoryHooks.h"
#include "Shared/System/AnimationFrameList.h"

AnimationControllerHolder::AnimationControllerHolder(const AnimationControllerHolder& other)
    : frameList(other.frameList)
{
    if (frameList)
        ++frameList->references;
}

AnimationControllerHolder& AnimationControllerHolder::operator=(const AnimationControllerHolder& other)
{
    if (this != &other && frameList != other.frameList) {
        // Take the new reference first: the old list may hold `other`.
        AnimationFrameList* list = other.frameList;
        if (list)
            ++list->references;
        DropList();
        frameList = list;
    }
    return *this;
}

AnimationControllerHolder::~AnimationControllerHolder()
{
    DropList();
}

int32_t AnimationControllerHolder::Reset()
{
    DropList();
    return 0;
}

void AnimationControllerHolder::Clear()
{
    DropList();
}

// The pointer is cleared before the reference goes, so this holder no longer points at the list
// while the list destroys its frames.
void AnimationControllerHolder::DropList()
{
    AnimationFrameList* list = frameList;
    frameList = nullptr;
    AnimationFrameList::DropReference(list);
}

int32_t AnimationControllerHolder::AddFrame(AnimationControllerHolder* frame)
{
    if (!frameList) {
        frameList = AnimationFrameList::Create();
        if (!frameList)
            return 0;
    }
    return frameList->Add(frame);
}

// Because this is noexcept, a null block makes the new expression yield null without running the
// constructor.
void* AnimationControllerHolder::operator new(std::size_t size) noexcept
{
    return MemAlloc(size);
}

void AnimationControllerHolder::operator delete(void* block)
{
    MemFree(block);
}
