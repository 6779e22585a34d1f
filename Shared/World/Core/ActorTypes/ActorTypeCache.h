#pragma once
// The game object's list of loaded actor types, found by resolved file
// name, loaded on demand and purged of types that no actor uses.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

class ActorType;
class PropertyReader;

class ActorTypeCache {
public:
    static constexpr int32_t kReservedTypes = 1000;

    // Loads the file when a name is given (the game object passes none).
    explicit ActorTypeCache(const char* fileName = nullptr);
    ~ActorTypeCache();
    ActorTypeCache(const ActorTypeCache&) = delete;
    ActorTypeCache& operator=(const ActorTypeCache&) = delete;

    // The first type whose name equals the resolved name ignoring case.
    ActorType* Find(const char* resolvedName) const;
    // The first type the file defines, or null; every type of the file is
    // added to the cache.
    ActorType* Load(const char* fileName);
    ActorType* LoadFromMemory(const void* data, int32_t size, const char* sourceName = nullptr);
    // Deletes every type without instances; the rest keep their order.
    void PurgeUnused();
    // Parses every "Actor" block from the reader's start; the first type.
    ActorType* ParseTypes(PropertyReader& reader);

    // Statistics of the cache's life; each stops at INT32_MAX.
    int32_t GetTypeDataBytes() const { return m_typeDataBytes; }
    int32_t GetVariableBytes() const { return m_variableBytes; }
    size_t Count() const { return m_types.Count(); }
    ActorType* Get(size_t index) const { return m_types[index]; }

private:
    PtrVector<ActorType> m_types;
    int32_t m_typeDataBytes = 0;
    int32_t m_variableBytes = 0;
};
