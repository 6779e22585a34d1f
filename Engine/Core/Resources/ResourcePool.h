#pragma once
// Shared resources read from files: one slot per file, keyed by the CRC-32
// of the normalised name, counted references, loading through a parse
// function, waiting for loads, and freeing with the last reference.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Resources/ResourceRef.h"
#include "Engine/Core/Resources/ResourceSlot.h"
#include "Engine/Core/Containers/Vector.h"

class AnimPack;
class MemoryManager;

class ResourcePool {
public:
    // Builds the resource of a slot from a file's bytes (which go when it
    // returns); ends with OnLoaded (now or later) or OnLoadFailed.
    using ParseFunction = void (*)(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index);
    // The resource type's release operation (its memory is freed after).
    using ReleaseFunction = void (*)(ResourcePool* pool, void* data);
    using LoadedCallback = void (*)(int32_t index);
    using WaitCallback = void (*)(uintptr_t user);

    // How a requested file is to be built (the geometry pool's meshes).
    struct LoadRequest {
        int32_t index;
        int32_t async;
        uint8_t option;
    };

    struct Waiter {
        int32_t index;
        WaitCallback callback;
        uintptr_t user;
        uint64_t serial;  // order of queueing; a load's callbacks are those queued before it ended
    };

    ResourcePool(MemoryManager* manager, ParseFunction parse, ReleaseFunction release, LoadedCallback loaded,
                 size_t initialSlots);
    virtual ~ResourcePool();
    ResourcePool(const ResourcePool&) = delete;
    ResourcePool& operator=(const ResourcePool&) = delete;

    virtual void OnSlotReleased(int32_t index);
    // Packs of many resources at once; null here.
    virtual AnimPack* LoadPack(const char* name, uint32_t argument, uint32_t crc);
    // Null for a free or not loaded slot; waits for a loading one.
    virtual void* GetData(int32_t index);
    // For a free or not loaded slot: reads the file and parses it.
    virtual void StartLoad(int32_t index, const char* name);
    // The last reference went.
    virtual void ReleaseSlot(int32_t index);

    // -1 when no slot in use has the name (names up to 1023 characters).
    int32_t FindByName(const char* name) const;
    int32_t FindFreeSlot() const;
    // The slot of that name, or a new one not loaded. Empty for a name that
    // cannot be keyed.
    ResourceRef FindOrAddSlot(const char* name);
    ResourceRef Load(const char* name);
    // As Load, the reference also stored in `out`.
    ResourceRef Load(ResourceRef& out, const char* name) { return out = Load(name); }
    // The name the mesh side asks the animation pool with: the same as Load.
    ResourceRef RequestByName(const char* name) { return Load(name); }
    // The name is resolved by the game object; a slot not loaded records
    // the request and starts loading. Used on the geometry pool, whose parse
    // function takes the request.
    ResourceRef Request(const char* name, int32_t async, uint8_t option);
    // False when a request for that slot is already queued.
    bool AddWaiterOnce(const LoadRequest& request);
    // Takes the queued request of a slot out; false when there is none.
    bool TakeLoadRequest(int32_t index, LoadRequest* request);
    size_t LoadRequestCount() const { return m_loadRequests.Count(); }

    // Calls back once the slot has loaded (or failed to): at once unless it
    // is not loaded or loading. Consumes the reference.
    void CallWhenLoaded(ResourceRef ref, WaitCallback callback, uintptr_t user);
    void AddWaiter(int32_t index, WaitCallback callback, uintptr_t user);
    // Every waiter with that callback and user word (its owner is going).
    void RemoveWaiters(WaitCallback callback, uintptr_t user);
    size_t WaiterCount() const { return m_waiters.Count(); }

    void OnLoaded(int32_t index, uintptr_t data, int32_t size);
    // The slot goes back to not loaded and its waiters are told.
    void OnLoadFailed(int32_t index, const char* what);
    // Pumps the file layer's Service entry while the slot loads; gives up,
    // with a log line, after a pass in which no load anywhere ended.
    void WaitForLoad(int32_t index);

    // The loaded pack of that name with one more reference, or a new one.
    AnimPack* AcquirePack(const char* name, uint32_t argument);
    void ReleasePack(AnimPack* pack);
    size_t PackCount() const { return m_packs.Count(); }

    void AddRef(int32_t index);
    void Release(int32_t index);

    size_t SlotCount() const { return m_slots.Count(); }
    const ResourceSlot& GetSlot(int32_t index) const { return m_slots[size_t(index)]; }
    bool IsValidIndex(int32_t index) const { return index >= 0 && size_t(index) < m_slots.Count(); }
    MemoryManager* GetMemoryManager() const { return m_manager; }

    // Loads that ended (loaded or failed) in any pool: the measure of a
    // service pass's progress.
    static uint64_t CompletedLoads() { return s_completedLoads; }

protected:
    // Releases everything; derived pools call it from their own destructor
    // so that their release operations still run.
    void Shutdown();
    ResourceSlot& Slot(int32_t index) { return m_slots[size_t(index)]; }
    // A slot for pack data: the first free one or a new one at the end.
    int32_t AddPackSlot(uint32_t crc, AnimPack* pack, void* data);
    void DestroyPack(AnimPack* pack);
    void CallWaiters(int32_t index);

    Vector<ResourceSlot> m_slots;
    List<AnimPack*> m_packs;
    MemoryManager* m_manager;
    ParseFunction m_parse;
    ReleaseFunction m_release;
    LoadedCallback m_loaded;
    List<Waiter> m_waiters;
    List<LoadRequest> m_loadRequests;

private:
    static inline uint64_t s_completedLoads = 0;
    bool m_shutDown = false;
    uint64_t m_nextWaiterSerial = 0;
};

// The CRC-32 of a name's normalised form; false for a name too long.
bool ResourceNameCrc(const char* name, uint32_t* crc);
