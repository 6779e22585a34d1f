#pragma once
// A counted reference to a resource slot. Copies count; the last one to go
// releases the slot's data.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"

class ResourcePool;

class ResourceRef {
public:
    ResourceRef() = default;
    // Takes one reference on the slot.
    ResourceRef(int32_t index, ResourcePool* pool);
    ResourceRef(const ResourceRef& other);
    ResourceRef& operator=(const ResourceRef& other);
    ~ResourceRef();

    int32_t GetIndex() const { return m_index; }
    ResourcePool* GetPool() const { return m_pool; }
    bool IsValid() const { return m_pool != nullptr && m_index >= 0; }
    // Drops the reference now; the object becomes empty.
    void Reset();

    bool operator==(const ResourceRef& other) const { return m_index == other.m_index && m_pool == other.m_pool; }

private:
    int32_t m_index = -1;
    ResourcePool* m_pool = nullptr;
};

// Arrays of references keep the minimum of their 8-byte 32-bit form.
template <>
struct VectorMinCapacity<ResourceRef> {
    static constexpr size_t Value = 16;
};
