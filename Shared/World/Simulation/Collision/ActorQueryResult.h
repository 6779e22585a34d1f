#pragma once
// The output of an actor query: a caller's array with a write position and
// an end. Queries append until the array is full and allocate nothing.
#include <cstddef>

class Actor;

struct ActorQueryResult {
    Actor** begin;
    Actor** write;
    Actor** end;

    ActorQueryResult(Actor** storage, size_t capacity) : begin(storage), write(storage), end(storage + capacity) {}

    bool IsFull() const { return write >= end; }
    size_t Count() const { return size_t(write - begin); }
    // False (nothing written) when full.
    bool Add(Actor* actor)
    {
        if (write >= end)
            return false;
        *write++ = actor;
        return true;
    }
    Actor* operator[](size_t index) const { return begin[index]; }
};
