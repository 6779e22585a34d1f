#pragma once
// A request to play an animation, as an actor hands it to its visual
// (32 bytes: the index, the rate, the loop flag, the request flags and two
// arguments, the rest zero).
#include <cstdint>

struct AnimationRequest {
    int32_t index;
    float rate;
    int32_t loop;
    uint32_t flags;
    int32_t a;
    int32_t b;
    int32_t reserved[2];
};

static_assert(sizeof(AnimationRequest) == 32);
