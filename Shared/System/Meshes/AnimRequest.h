#pragma once
// One animation to play: the unit of every play call and queue entry of an
// animated mesh.
#include <cstdint>

struct AnimRequest {
    // Index in the mesh's animation set.
    int32_t animation = 0;
    int32_t word = 0;
    // 0 loop, 1 once, 2 loop backward, 3 once backward; 4-7 are accepted
    // (6 and 7 run backward) but do not advance.
    int32_t playMode = 0;
    // Bits 0-2 zero the root translation on x, y, z; bits 3-5 extract root
    // motion on x, y, z.
    int32_t rootAxisFlags = 0;
    float speed = 1.0f;
    // 2 ease-in, 3 ease-out, 4 ease-in-out, any other value linear; 0 also
    // means no blend-in.
    int32_t easing = 0;
    float blendTime = 0.0f;
    // kHold: the entry plays to its end before the next starts (the queue
    // sets it). kSamePhase: start at the phase of the animation being left.
    int32_t flags = 0;

    static constexpr int32_t kHold = 0x1;
    static constexpr int32_t kSamePhase = 0x2;
};
