/*
 * Ties a slot's reference count to object lifetime: construction and copying add one, while
 * assignment, Reset and destruction give one back. The pool must outlive its references.
 */
#include "Engine/Core/Resources/ResourceRef.h"

#include "Engine/Core/Resources/ResourcePool.h"

ResourceRef::ResourceRef(int32_t index, ResourcePool* pool) : m_index(index), m_pool(pool)
{
    if (IsValid())
        m_pool->AddRef(m_index);
}

ResourceRef::ResourceRef(const ResourceRef& other) : ResourceRef(other.m_index, other.m_pool) {}

ResourceRef& ResourceRef::operator=(const ResourceRef& other)
{
    if (this == &other)
        return *this;
    // The new reference first: the old one may be the last holder of
    // something the new one shares.
    if (other.IsValid())
        other.m_pool->AddRef(other.m_index);
    int32_t oldIndex = m_index;
    ResourcePool* oldPool = m_pool;
    m_index = other.m_index;
    m_pool = other.m_pool;
    if (oldPool && oldIndex >= 0)
        oldPool->Release(oldIndex);
    return *this;
}

ResourceRef::~ResourceRef()
{
    Reset();
}

void ResourceRef::Reset()
{
    // The members are emptied before the release, so that code run by it sees an empty reference
    // and a second Reset releases nothing.
    ResourcePool* pool = m_pool;
    int32_t index = m_index;
    m_pool = nullptr;
    m_index = -1;
    if (pool && index >= 0)
        pool->Release(index);
}
