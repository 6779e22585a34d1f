#pragma once
// The classes that chain their live objects through a member (a static
// first object, each object naming the next) all leave the chain the same
// way.

// Takes item out of the chain that starts at first and runs through the
// member next, and clears item's own link; false (nothing changed) when
// item is not in the chain.
template <class T>
bool UnlinkFromChain(T*& first, T* item, T* T::*next)
{
    for (T** link = &first; *link; link = &((*link)->*next)) {
        if (*link == item) {
            *link = item->*next;
            item->*next = nullptr;
            return true;
        }
    }
    return false;
}
