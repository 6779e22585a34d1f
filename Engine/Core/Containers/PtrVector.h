#pragma once
// Array of pointers. It never owns what it points to: the owners delete.
#include <cstddef>

#include "Engine/Core/Containers/Vector.h"

template <class T = void>
class PtrVector : public Vector<T*, 32> {
    using Base = Vector<T*, 32>;

public:
    PtrVector() = default;
    PtrVector(const PtrVector& other) : Base() { CopyConstruct(other); }

    PtrVector& operator=(const PtrVector& other)
    {
        if (this != &other) {
            Base::Erase(0, Base::Count());
            Base::InsertRange(0, other.Count(), other.Begin());
        }
        return *this;
    }

    size_t Size() const { return Base::Count(); }

    // Returns the address of the new slot.
    T** PushBack(T* pointer) { return Base::PushBack(pointer); }

    // Appends unless null or already present; whether it was appended.
    bool AddUnique(T* pointer)
    {
        if (!pointer)
            return false;
        for (size_t i = 0; i < Base::Count(); ++i)
            if ((*this)[i] == pointer)
                return false;
        Base::PushBack(pointer);
        return true;
    }

    void AssignSingle(T* pointer)
    {
        Base::Erase(0, Base::Count());
        Base::PushBack(pointer);
    }

    // Starts over with storage for exactly the source's pointers (at least
    // the minimum) and copies them.
    void CopyConstruct(const PtrVector& source)
    {
        Base::Erase(0, Base::Count());
        Base::Reserve(source.Count());
        Base::InsertRange(0, source.Count(), source.Begin());
    }
};

// An array of arrays keeps the minimum of its 12-byte 32-bit form.
template <class T>
struct VectorMinCapacity<PtrVector<T>> {
    static constexpr size_t Value = 10;
};
