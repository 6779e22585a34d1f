/*
 * Fills the animation pool in two ways. ParseAnimation is the parse callback handed to
 * ResourcePool: it builds one stream in memory from the manager and ends in OnLoaded or
 * OnLoadFailed. LoadPack reads a whole pack itself and adds one slot per animation, but only after
 * every member has been read. Both need installed SkeletonStreamServices to build the streams. The
 * pool is a global with explicit creation and destruction.
 */
#include "Engine/Core/Resources/AnimationPool.h"

#include <new>

#include "Engine/Core/Runtime/ByteOrder.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Resources/HeapAnimPack.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Memory/OwnedBuffer.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/SkeletonStreamServices.h"

namespace {

AnimationPool* g_animationPool = nullptr;

// Reads the pack's members into `pack`; null when all is well, else what
// is wrong. `header` holds the file's bytes 8 to T (keys, then the images).
const char* ReadMembers(HeapAnimPack* pack, SkeletonStreamServices* services, const uint8_t* header,
                        int32_t headerBytes, int32_t count, int32_t dataBytes)
{
    // The images follow the 4-byte keys, so with 3 animations the first image starts at byte 12 of
    // `header`.
    int32_t imageCursor = 4 * count;
    int32_t dataCursor = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t imageSize = 0;
        int32_t remaining = headerBytes - imageCursor;
        // Measures the image before it is opened; the size found here moves the cursor to the next
        // one.
        if (!Iff::checkImage(header + imageCursor, size_t(remaining), &imageSize))
            return "a header image is broken";
        Iff image;
        image.openMemory("AnimPAK", header + imageCursor, size_t(remaining));
        if (!services->ReadHeader(pack->GetStream(i), image))
            return "a header does not read";
        int32_t taken = services->AttachPacked(pack->GetStream(i), pack->GetData() + dataCursor, dataBytes - dataCursor);
        // The animations share one data buffer, each starting where the one before ended. This
        // check keeps the cursor inside the buffer.
        if (taken < 0 || taken > dataBytes - dataCursor)
            return "an animation's data runs past the file";
        image.close();
        imageCursor += imageSize;
        dataCursor += taken;
    }
    return nullptr;
}

} // namespace

AnimationPool::AnimationPool(MemoryManager* manager, LoadedCallback loaded, size_t initialSlots)
    : ResourcePool(manager, ParseAnimation, ReleaseStream, loaded, initialSlots)
{
}

AnimationPool::~AnimationPool()
{
    // Runs here, while the object is still an AnimationPool, and not in the base destructor.
    Shutdown();
}

AnimPack* AnimationPool::LoadPack(const char* name, uint32_t argument, uint32_t crc)
{
    FileHandleRef file = g_fileHooks.Open(name, "rb");
    if (!file)
        return nullptr;
    SkeletonStreamServices* services = SkeletonStreamServices::Installed();
    uint8_t words[8];
    int32_t got = g_fileHooks.Read(file, words, 8);
    int64_t length = g_fileHooks.Length(file);
    int32_t headerSize = LoadI32LE(words);
    int32_t count = LoadI32LE(words + 4);
    const char* failure = nullptr;
    // Checked in order, the first failure being the one logged. The header size counts the first 8
    // bytes, so 3 animations need at least 8 + 12 = 20. That sum is made in 64 bits so a large
    // count cannot wrap.
    if (!services)
        failure = "no skeleton stream loader is installed";
    else if (got != 8)
        failure = "the file is shorter than its header";
    else if (headerSize < 8 || headerSize > length)
        failure = "the header size does not fit the file";
    else if (count < 0 || 8 + 4 * int64_t(count) > headerSize)
        failure = "the animation count does not fit the header";

    // A file of 1000 bytes with a header size of 200 has 192 header bytes left to read and 800
    // bytes of data.
    int32_t headerBytes = failure ? 0 : headerSize - 8;
    int32_t dataBytes = failure ? 0 : int32_t(length - headerSize);
    HeapAnimPack* pack = nullptr;
    // An empty header still asks for one byte, so a null buffer can only mean that memory ran out.
    OwnedBuffer header(failure ? nullptr : MemAlloc(size_t(headerBytes ? headerBytes : 1)));
    if (!failure) {
        pack = HeapAnimPack::Create(argument, crc, services);
        if (!pack || !pack->AllocData(size_t(dataBytes)) || !pack->AllocStreams(count) || !header.Get())
            failure = "out of memory";
    }
    // Both reads continue from byte 8, where the first one stopped, so the header must be read
    // before the data.
    if (!failure && (g_fileHooks.Read(file, header.Get(), headerBytes) != headerBytes ||
                     g_fileHooks.Read(file, pack->GetData(), dataBytes) != dataBytes))
        failure = "the file reads short";
    g_fileHooks.Close(file);
    if (!failure)
        failure = ReadMembers(pack, services, static_cast<const uint8_t*>(header.Get()), headerBytes, count, dataBytes);
    if (failure) {
        LogPrintf("Animation pack '%s' not loaded: %s.\n", name, failure);
        // The pack is null when the failure came before it was created, which Destroy accepts.
        AnimPack::Destroy(pack);
        return nullptr;
    }
    // Key i belongs to stream i, as ReadMembers read the images in the same order.
    const uint8_t* keys = static_cast<const uint8_t*>(header.Get());
    for (int32_t i = 0; i < count; ++i)
        AddPackSlot(LoadU32LE(keys + 4 * i), pack, pack->GetStream(i));
    return pack;
}

void AnimationPool::ParseAnimation(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index)
{
    MemoryManager* manager = pool->GetMemoryManager();
    SkeletonStreamServices* services = SkeletonStreamServices::Installed();
    if (!services) {
        pool->OnLoadFailed(index, "animation (no skeleton stream loader installed)");
        return;
    }
    // Opened before the record is allocated and closed after the load, so the count passed to
    // OnLoaded spans both. Each way out from here must close it once.
    manager->OpenCounter();
    size_t recordSize = services->StreamRecordSize();
    MemoryHandle handle = manager->AllocCounted(recordSize, "SkeletonStream", 0);
    if (!handle) {
        manager->CloseCounter();
        pool->OnLoadFailed(index, "animation (out of memory)");
        return;
    }
    SkeletonStream* stream = services->ConstructStream(manager->Lock(handle));
    bool loaded;
    {
        Iff file;
        file.openMemory("Animation File", buffer, size_t(size));
        loaded = services->Load(stream, file);
    }
    int32_t counted = manager->CloseCounter();
    if (!loaded) {
        // The stream lives in the handle's memory, so it is taken down before the handle is freed.
        services->FreeStream(stream);
        manager->Free(handle);
        pool->OnLoadFailed(index, "animation");
        return;
    }
    pool->OnLoaded(index, handle, counted);
}

void AnimationPool::ReleaseStream(ResourcePool*, void* data)
{
    if (SkeletonStreamServices* services = SkeletonStreamServices::Installed())
        services->FreeStream(static_cast<SkeletonStream*>(data));
}

void CreateAnimationPool()
{
    if (g_animationPool)
        return;
    // When memory runs out the pool stays null, and GetAnimationPool returns null.
    if (void* block = MemAlloc(sizeof(AnimationPool)))
        g_animationPool = new (block) AnimationPool(GetMemoryManager(), ResourcePurgeCache::KeepAnimation, 1000);
}

void DestroyAnimationPool()
{
    if (!g_animationPool)
        return;
    AnimationPool* pool = g_animationPool;
    // The cache lets go of its references while the pool still exists.
    if (ResourcePurgeCache* cache = GetResourcePurgeCache())
        cache->ReleasePool(pool);
    // Cleared before the destructor runs, so nothing called from Shutdown can fetch the dying
    // pool.
    g_animationPool = nullptr;
    pool->~AnimationPool();
    MemFree(pool);
}

AnimationPool* GetAnimationPool()
{
    return g_animationPool;
}
