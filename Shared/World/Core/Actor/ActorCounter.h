#pragma once
// One script counter of an actor, addressed by a 1-based index.
#include <cstdint>

struct ActorCounter {
    int32_t locked;
    int32_t value;
};
