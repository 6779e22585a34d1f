#pragma once
// Growable array of fixed-size elements. Storage comes from the container
// hooks; elements are copy-constructed and assigned, never moved bitwise.
#include <cstddef>
#include <functional>
#include <cstring>
#include <new>
#include <type_traits>

#include "Engine/Core/Containers/ContainerAllocHooks.h"

// The smallest storage a vector allocates, in elements: 128 bytes' worth of
// records, 32 for pointers. Element kinds whose size grew with 64-bit
// pointers specialise this to keep their original minimum.
template <class E>
struct VectorMinCapacity {
    static constexpr size_t Value = 128 / sizeof(E) ? 128 / sizeof(E) : 1;
};

template <class T>
struct VectorMinCapacity<T*> {
    static constexpr size_t Value = 32;
};

template <class E, size_t MinCapacity = VectorMinCapacity<E>::Value>
class Vector {
public:
    Vector() = default;

    Vector(const Vector& other)
    {
        Reserve(other.Count());
        InsertRange(0, other.Count(), other.m_begin);
    }

    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            Erase(0, Count());
            InsertRange(0, other.Count(), other.m_begin);
        }
        return *this;
    }

    ~Vector()
    {
        Erase(0, Count());
        ContainerFree(m_begin);
    }

    size_t Count() const { return size_t(m_end - m_begin); }
    size_t Capacity() const { return size_t(m_capacityEnd - m_begin); }
    bool IsEmpty() const { return m_end == m_begin; }

    E* Begin() { return m_begin; }
    E* End() { return m_end; }
    const E* Begin() const { return m_begin; }
    const E* End() const { return m_end; }
    E* begin() { return m_begin; }
    E* end() { return m_end; }
    const E* begin() const { return m_begin; }
    const E* end() const { return m_end; }

    E& operator[](size_t index) { return m_begin[index]; }
    const E& operator[](size_t index) const { return m_begin[index]; }
    E& Back() { return m_end[-1]; }

    void Reserve(size_t n)
    {
        if (Capacity() >= n)
            return;
        E* oldBegin = m_begin;
        E* oldEnd = m_end;
        Grow(n);
        CopyOver(oldBegin, oldEnd);
    }

    E* PushBack(const E& value)
    {
        if (m_end == m_capacityEnd) {
            // One of our own elements would go with the old storage.
            if (IsOwnElement(&value)) {
                E copy(value);
                return PushBack(copy);
            }
            // The old elements move first, then the new one is built: the
            // order is visible for elements that register themselves.
            Reserve(Count() + 1);
        }
        new (m_end) E(value);
        return m_end++;
    }

    void InsertCopies(size_t index, size_t n, const E& value)
    {
        if (n == 0)
            return;
        if (IsOwnElement(&value)) {
            E copy(value);
            InsertCopies(index, n, copy);
            return;
        }
        Insert(index, n, [&value](size_t) -> const E& { return value; });
    }

    void InsertRange(size_t index, size_t n, const E* source)
    {
        if (n == 0)
            return;
        if (IsOwnElement(source)) {
            Vector copy;
            copy.InsertRange(0, n, source);
            InsertRange(index, n, copy.m_begin);
            return;
        }
        Insert(index, n, [source](size_t i) -> const E& { return source[i]; });
    }

    // Returns the new count (the count unchanged when index is out of range).
    size_t Erase(size_t index, size_t n)
    {
        size_t count = Count();
        if (index >= count)
            return count;
        if (n > count - index)
            n = count - index;
        for (E* p = m_begin + index; p + n < m_end; ++p)
            *p = p[n];
        for (E* p = m_end - n; p < m_end; ++p)
            p->~E();
        m_end -= n;
        return Count();
    }

    void Resize(size_t n, const E& value = E())
    {
        size_t count = Count();
        if (n == 0)
            Erase(0, count);
        else if (n > count)
            InsertCopies(count, n - count, value);
        else if (n < count)
            Erase(n, count - n);
    }

    // Storage of exactly the count (none when empty).
    void ShrinkToFit()
    {
        if (m_end == m_capacityEnd)
            return;
        E* oldBegin = m_begin;
        E* oldEnd = m_end;
        size_t count = Count();
        m_begin = m_end = m_capacityEnd = nullptr;
        if (count) {
            m_begin = m_end = static_cast<E*>(ContainerAlloc(count * sizeof(E)));
            m_capacityEnd = m_begin + count;
        }
        CopyOver(oldBegin, oldEnd);
    }

protected:
    // New storage for max(n, twice the capacity, the minimum) elements; the
    // old storage is left to the caller.
    void Grow(size_t n)
    {
        size_t capacity = Capacity() * 2;
        if (capacity < n)
            capacity = n;
        if (capacity < MinCapacity)
            capacity = MinCapacity;
        m_begin = m_end = static_cast<E*>(ContainerAlloc(capacity * sizeof(E)));
        m_capacityEnd = m_begin + capacity;
    }

private:
    bool IsOwnElement(const E* p) const
    {
        return p && !std::less<const E*>()(p, m_begin) && std::less<const E*>()(p, m_end);
    }

    // Copies the old elements to the front of the new storage, then destroys
    // and frees the old ones.
    void CopyOver(E* oldBegin, E* oldEnd)
    {
        E* to = m_begin;
        if constexpr (std::is_trivially_copyable_v<E>) {
            if (oldEnd != oldBegin)
                std::memcpy(static_cast<void*>(to), oldBegin, size_t(oldEnd - oldBegin) * sizeof(E));
            to += oldEnd - oldBegin;
        } else {
            for (E* p = oldBegin; p < oldEnd; ++p, ++to)
                new (to) E(*p);
        }
        m_end = to;
        for (E* p = oldBegin; p < oldEnd; ++p)
            p->~E();
        ContainerFree(oldBegin);
    }

    template <class Source>
    void Insert(size_t index, size_t n, Source source)
    {
        size_t count = Count();
        if (index > count)
            index = count;
        if (count + n > Capacity()) {
            E* oldBegin = m_begin;
            E* oldEnd = m_end;
            Grow(count + n);
            E* to = m_begin;
            for (size_t i = 0; i < index; ++i)
                new (to++) E(oldBegin[i]);
            for (size_t i = 0; i < n; ++i)
                new (to++) E(source(i));
            for (size_t i = index; i < count; ++i)
                new (to++) E(oldBegin[i]);
            m_end = to;
            for (E* p = oldBegin; p < oldEnd; ++p)
                p->~E();
            ContainerFree(oldBegin);
            return;
        }
        // Open the gap from the back: slots past the old end are constructed,
        // the others assigned.
        for (size_t i = count; i-- > index;) {
            if (i + n >= count)
                new (m_begin + i + n) E(m_begin[i]);
            else
                m_begin[i + n] = m_begin[i];
        }
        for (size_t i = 0; i < n; ++i) {
            if (index + i >= count)
                new (m_begin + index + i) E(source(i));
            else
                m_begin[index + i] = source(i);
        }
        m_end += n;
    }

    E* m_begin = nullptr;
    E* m_end = nullptr;
    E* m_capacityEnd = nullptr;
};
