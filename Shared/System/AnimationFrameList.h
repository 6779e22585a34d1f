#pragma once
// The frames that may follow an animation controller, with the three ways of
// choosing the next one. Lists may lead back into themselves through their
// frames' lists; such loops are broken before a list destroys its frames, so
// every frame and list is destroyed exactly once.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

class AnimationControllerHolder;

enum FrameSelectMode : uint32_t {
    SelectCurrent = 0,
    SelectRandom = 1,
    SelectSequential = 2,
};

struct AnimationFrameList {
    enum : uint32_t {
        Visiting = 1, // on the path of a running walk
        Cyclic = 2, // reaches itself through its frames' lists
        Releasing = 4, // destroying its frames: references to it are only dropped
    };

    // A new list on the memory hooks with one reference; null when no block.
    static AnimationFrameList* Create();
    // Drops one reference; the last destroys the list and frees its block.
    static void DropReference(AnimationFrameList* list);

    AnimationFrameList() = default;
    ~AnimationFrameList();
    AnimationFrameList(const AnimationFrameList&) = delete;
    AnimationFrameList& operator=(const AnimationFrameList&) = delete;

    // Appends a non-null frame that no list holds yet and returns the count.
    int32_t Add(AnimationControllerHolder* frame);
    // The next frame by `mode`, or null (an empty list, an unknown mode).
    AnimationControllerHolder* SelectFrame();
    bool Reaches(const AnimationFrameList* target);
    void UpdateCycleFlag();
    void Unlink(const AnimationFrameList* target);
    void BreakCycles();
    // Destroys and removes every frame, the last added first.
    void Release();

    uint32_t Count() const { return uint32_t(frames.Count()); }

    uint32_t mode = SelectCurrent;
    uint32_t currentIndex = 0;
    uint32_t flags = 0;
    PtrVector<AnimationControllerHolder> frames;
    // The holders that share this list (copied controllers).
    int32_t references = 1;
};
