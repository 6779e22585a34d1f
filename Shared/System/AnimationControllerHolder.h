#pragma once
// The base of the animation controller: it owns the list of further
// controllers (its frames) that may follow it once its time has run out.
// Copies share the list with a count; the last holder to let go frees it.
#include <cstddef>
#include <cstdint>

struct AnimationFrameList;

class AnimationControllerHolder {
public:
    AnimationControllerHolder() = default;
    // A copy takes a reference on the same list; it is not itself a frame of
    // any list.
    AnimationControllerHolder(const AnimationControllerHolder& other);
    AnimationControllerHolder& operator=(const AnimationControllerHolder& other);
    virtual ~AnimationControllerHolder();

    // Drops this holder's reference to its list (freed by the last one); 0.
    virtual int32_t Reset();
    // Appends a frame (owned by the list from then on) and returns the
    // number of frames. A null frame only makes sure the list exists. A frame
    // already held by a list is refused, as is everything when no list can
    // be allocated (0): the frame then stays the caller's.
    virtual int32_t AddFrame(AnimationControllerHolder* frame);
    // Drops the reference as Reset does; a holder without a list is unchanged.
    void Clear();

    // Whether some list holds this holder as a frame.
    bool IsHeldByList() const { return m_heldByList; }

    // Frames are deleted by their list through the virtual destructor, so
    // every holder lives on the engine's memory hooks.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    // Null until the first AddFrame. Walks over the frame graph null the
    // pointers that lead back into a list being destroyed.
    AnimationFrameList* frameList = nullptr;

private:
    friend struct AnimationFrameList;
    void DropList();

    bool m_heldByList = false;
};
