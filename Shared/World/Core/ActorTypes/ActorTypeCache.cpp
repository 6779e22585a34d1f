/*
 * Turns type files into ActorType objects and owns them until they are purged or the cache dies.
 * Load and LoadFromMemory look for the binary signature, pick the binary or the text reader and
 * hand it to ParseTypes, which adds each type it makes to the list. Loading does not look for a
 * type of the same name first, so a caller that wants a single copy calls Find before Load.
 * PurgeUnused goes by the instance count, so a pointer to a type without instances lasts only
 * until the next purge.
 */
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"

#include <cstdint>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

ActorTypeCache::ActorTypeCache(const char* fileName)
{
    m_types.Reserve(kReservedTypes);
    if (fileName)
        Load(fileName);
}

ActorTypeCache::~ActorTypeCache()
{
    for (size_t i = m_types.Count(); i-- > 0;)
        WorldDelete(m_types[i]);
    m_types.Erase(0, m_types.Count());
}

ActorType* ActorTypeCache::Find(const char* resolvedName) const
{
    if (!resolvedName)
        return nullptr;
    for (size_t i = 0; i < m_types.Count(); ++i)
        if (CompareNoCase(m_types[i]->GetName().CStr(), resolvedName) == 0)
            return m_types[i];
    return nullptr;
}

ActorType* ActorTypeCache::Load(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // The resolved text is shared: copied before the file is opened.
    String resolved(ResolveGamePath(fileName));
    TextPropertyReader text;
    if (!text.OpenFile(resolved.CStr()))
        return nullptr;
    const void* data = text.GetRawData();
    int32_t size = text.GetRawSize();
    if (BinaryPropertyReader::HasSignature(data, size, 'r')) {
        BinaryPropertyReader binary;
        if (!binary.Attach(static_cast<const uint8_t*>(data) + BinaryPropertyReader::kSignatureSize,
                           size - BinaryPropertyReader::kSignatureSize, resolved.CStr(),
                           BinaryPropertyReader::kSignatureSize))
            return nullptr;
        return ParseTypes(binary);
    }
    return ParseTypes(text);
}

ActorType* ActorTypeCache::LoadFromMemory(const void* data, int32_t size, const char* sourceName)
{
    if (!data || size <= 0)
        return nullptr;
    if (size > BinaryPropertyReader::kSignatureSize && BinaryPropertyReader::HasSignature(data, size, 'r')) {
        BinaryPropertyReader binary;
        if (!binary.Attach(static_cast<const uint8_t*>(data) + BinaryPropertyReader::kSignatureSize,
                           size - BinaryPropertyReader::kSignatureSize, sourceName,
                           BinaryPropertyReader::kSignatureSize))
            return nullptr;
        return ParseTypes(binary);
    }
    TextPropertyReader text;
    if (!text.OpenMemory(data, size))
        return nullptr;
    return ParseTypes(text);
}

ActorType* ActorTypeCache::ParseTypes(PropertyReader& reader)
{
    ActorType* first = nullptr;
    if (!reader.Next())
        return nullptr;
    while (!reader.AtEnd()) {
        if (!reader.IsKey("Actor")) {
            reader.Next();
            continue;
        }
        const char* value = reader.GetValueText();
        if (!value[0])
            Fatal("Actor type is missing name, expecting *Type = \"name\"");
        String resolved(ResolveGamePath(value));
        ActorType* type = resolved.IsEmpty() ? nullptr : WorldNew<ActorType>();
        if (!type) {
            // A name that cannot be resolved (logged there) or no memory.
            int32_t depth = reader.GetDepth();
            // Skips the children of the block that gave no type. The loop stops on an entry at the
            // block's own depth or above, which has not been looked at yet, so the outer loop goes
            // on without another Next.
            while (reader.Next() && reader.GetDepth() > depth) {
            }
            continue;
        }
        type->SetName(resolved.CStr());
        // Every type of a text file counts the whole text: many types in
        // a large file pass 32 bits, so the count stops at its largest value.
        const int32_t raw = reader.GetRawSize();
        // The test subtracts from the limit so that it cannot overflow itself: with a count of
        // 2147483000 and raw at 1000, the count is above 2147482647 and becomes INT32_MAX.
        m_typeDataBytes = raw > 0 && m_typeDataBytes > INT32_MAX - raw ? INT32_MAX : m_typeDataBytes + raw;
        if (!first)
            first = type;
        // The block's depth is taken before Next, because afterwards the reader stands on the
        // entry that follows the header.
        int32_t depth = reader.GetDepth();
        reader.Next();
        type->ReadBlock(reader, depth, &m_variableBytes);
        type->BuildBoneBindings();
        m_types.PushBack(type);
    }
    return first;
}

void ActorTypeCache::PurgeUnused()
{
    // Closes the gaps in place: kept is the next slot to fill and never passes i. With A, B and C
    // where only B has no instances, C moves to slot 1 and the one slot left over is erased.
    size_t kept = 0;
    for (size_t i = 0; i < m_types.Count(); ++i) {
        ActorType* type = m_types[i];
        if (type->GetInstanceCount() == 0)
            WorldDelete(type);
        else
            m_types[kept++] = type;
    }
    m_types.Erase(kept, m_types.Count() - kept);
}
