#pragma once
// A keyed per-actor update callback: the function is called with the
// actor's address plus the offset and the frame time. An actor keeps its
// callbacks sorted by ascending priority.
#include <cstdint>

using ActorUpdateFunction = void (*)(void* object, float dt);

struct ActorUpdateCallback {
    int32_t priority;
    ActorUpdateFunction function;
    int32_t offset;
};
