/*
 * Turns file names into counted slots: a name is normalised and hashed, its slot found or added,
 * the file read and passed to the parse function, and the result reported through OnLoaded or
 * OnLoadFailed, which call the slot's waiters. A slot goes from not loaded to loading to loaded,
 * back to not loaded on failure, and to free after its last reference. Free slots are reused in
 * place and none is erased before shutdown, so indices stay stable. Pack members share the slot
 * array but hold a plain pointer instead of a memory manager handle.
 */
#include "Engine/Core/Resources/ResourcePool.h"

#include <cstring>

#include "Engine/Core/Resources/AnimPack.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Memory/OwnedBuffer.h"

namespace {

constexpr size_t kNameCapacity = 1024;

} // namespace

bool ResourceNameCrc(const char* name, uint32_t* crc)
{
    char normalized[kNameCapacity];
    if (!name || !NormalizePath(name, normalized, sizeof(normalized)))
        return false;
    *crc = Crc32(normalized, std::strlen(normalized));
    return true;
}

ResourcePool::ResourcePool(MemoryManager* manager, ParseFunction parse, ReleaseFunction release,
                           LoadedCallback loaded, size_t initialSlots)
    : m_manager(manager), m_parse(parse), m_release(release), m_loaded(loaded)
{
    m_slots.Reserve(initialSlots);
}

ResourcePool::~ResourcePool()
{
    Shutdown();
}

void ResourcePool::Shutdown()
{
    // A derived destructor calls this first and the base destructor calls it again, so the second
    // call must do nothing.
    if (m_shutDown)
        return;
    m_shutDown = true;
    for (size_t i = 0; i < m_slots.Count(); ++i) {
        int32_t index = int32_t(i);
        // Leftover references are dropped one by one through the normal release path; a slot with
        // no references is released by the next test.
        while (!Slot(index).IsFree() && Slot(index).refCount > 0)
            Release(index);
        if (!Slot(index).IsFree() && Slot(index).refCount == 0)
            ReleaseSlot(index);
        if (Slot(index).IsLoading())
            LogPrintf("Resource pool closed while CRC=%x was still loading.\n", Slot(index).crc);
    }
    while (!m_packs.IsEmpty()) {
        AnimPack* pack = m_packs.First()->payload;
        m_packs.RemoveNode(m_packs.First());
        AnimPack::Destroy(pack);
    }
    m_waiters.Clear();
    m_slots.Erase(0, m_slots.Count());
}

void ResourcePool::OnSlotReleased(int32_t) {}

AnimPack* ResourcePool::LoadPack(const char*, uint32_t, uint32_t)
{
    return nullptr;
}

int32_t ResourcePool::FindByName(const char* name) const
{
    uint32_t crc;
    if (!ResourceNameCrc(name, &crc))
        return -1;
    // Only CRCs are compared, as slots keep no name. Free slots are skipped because they still
    // carry the CRC of their last resource.
    for (size_t i = 0; i < m_slots.Count(); ++i) {
        if (!m_slots[i].IsFree() && m_slots[i].crc == crc)
            return int32_t(i);
    }
    return -1;
}

int32_t ResourcePool::FindFreeSlot() const
{
    for (size_t i = 0; i < m_slots.Count(); ++i) {
        if (m_slots[i].IsFree())
            return int32_t(i);
    }
    return -1;
}

ResourceRef ResourcePool::FindOrAddSlot(const char* name)
{
    int32_t index = FindByName(name);
    if (index >= 0)
        return ResourceRef(index, this);
    uint32_t crc;
    if (!ResourceNameCrc(name, &crc)) {
        LogPrintf("Resource name cannot be keyed: '%.64s...'\n", name ? name : "(null)");
        return ResourceRef();
    }
    // Starts with no references: the ResourceRef returned below adds the first. Being not loaded
    // rather than free keeps FindFreeSlot from handing the slot out again.
    ResourceSlot slot{0, ResourceSlot::kNotLoaded, 0, crc, nullptr};
    index = FindFreeSlot();
    if (index >= 0) {
        Slot(index) = slot;
    } else {
        index = int32_t(m_slots.Count());
        m_slots.PushBack(slot);
    }
    return ResourceRef(index, this);
}

ResourceRef ResourcePool::Load(const char* name)
{
    ResourceRef ref = FindOrAddSlot(name);
    if (ref.IsValid())
        StartLoad(ref.GetIndex(), name);
    return ref;
}

void ResourcePool::StartLoad(int32_t index, const char* name)
{
    if (!IsValidIndex(index) || !(Slot(index).IsFree() || Slot(index).IsNotLoaded()))
        return;
    // Set before the file is opened, so that a nested StartLoad for this slot returns at the test
    // above.
    Slot(index).data = ResourceSlot::kLoading;
    FileHandleRef file = g_fileHooks.Open(name, "rb");
    if (!file) {
        OnLoadFailed(index, name);
        return;
    }
    int32_t length = g_fileHooks.Length(file);
    OwnedBuffer buffer(length > 0 ? MemAlloc(size_t(length)) : nullptr);
    int32_t got = buffer.Get() ? g_fileHooks.Read(file, buffer.Get(), length) : 0;
    if (length <= 0 || got != length) {
        g_fileHooks.Close(file);
        OnLoadFailed(index, name);
        return;
    }
    m_parse(this, static_cast<const uint8_t*>(buffer.Get()), got, index);
    g_fileHooks.Close(file);
}

void ResourcePool::OnLoadFailed(int32_t index, const char* what)
{
    if (!IsValidIndex(index))
        return;
    LogPrintf("Could not load '%s' (CRC=%x).\n", what ? what : "", Slot(index).crc);
    // Set back before the waiters run, so that they see the outcome and can start the load again.
    Slot(index).data = ResourceSlot::kNotLoaded;
    Slot(index).size = 0;
    ++s_completedLoads;
    CallWaiters(index);
    // The last reference may have gone during the load, when ReleaseSlot stopped waiting and left
    // the freeing to this point.
    if (Slot(index).refCount == 0 && !Slot(index).IsFree())
        ReleaseSlot(index);
}

void ResourcePool::OnLoaded(int32_t index, uintptr_t data, int32_t size)
{
    if (!IsValidIndex(index))
        return;
    // A memory manager handle, which GetData locks and ReleaseSlot frees. It is stored before the
    // callbacks so that they already see a loaded slot.
    Slot(index).data = data;
    Slot(index).size = size;
    ++s_completedLoads;
    if (m_loaded)
        m_loaded(index);
    CallWaiters(index);
    // Everyone let go while it loaded (a wait that gave up): free it now.
    if (Slot(index).refCount == 0 && !Slot(index).IsFree())
        ReleaseSlot(index);
}

// One at a time from the live list: a callback may remove other waiters
// (their owners going) or add new ones, which wait for the next load.
void ResourcePool::CallWaiters(int32_t index)
{
    // Only waiters with a serial below this limit are called: if it is 5 and a callback queues
    // serial 5, that one stays for the next load, and the loop still ends.
    const uint64_t end = m_nextWaiterSerial;
    for (;;) {
        List<Waiter>::Node* node = m_waiters.First();
        while (node && !(node->payload.index == index && node->payload.serial < end))
            node = m_waiters.Next(node);
        if (!node)
            return;
        // Copied and unlinked before the call, so the callback may change the list freely; the
        // search then restarts from the head because any node may be gone.
        Waiter waiter = node->payload;
        m_waiters.RemoveNode(node);
        waiter.callback(waiter.user);
    }
}

void ResourcePool::AddWaiter(int32_t index, WaitCallback callback, uintptr_t user)
{
    m_waiters.PushBack(Waiter{index, callback, user, m_nextWaiterSerial++});
}

void ResourcePool::RemoveWaiters(WaitCallback callback, uintptr_t user)
{
    List<Waiter>::Node* node = m_waiters.First();
    while (node) {
        List<Waiter>::Node* next = m_waiters.Next(node);
        if (node->payload.callback == callback && node->payload.user == user)
            m_waiters.RemoveNode(node);
        node = next;
    }
}

ResourceRef ResourcePool::Request(const char* name, int32_t async, uint8_t option)
{
    const char* resolved = ResolveGamePath(name);
    ResourceRef ref = FindOrAddSlot(resolved);
    if (ref.IsValid() && GetSlot(ref.GetIndex()).IsNotLoaded()) {
        // Queued before StartLoad because the parse function may take the request during that
        // call.
        AddWaiterOnce(LoadRequest{ref.GetIndex(), async, option});
        StartLoad(ref.GetIndex(), resolved);
        // A file that never reached the parse function leaves its request
        // queued: the next file of the slot would be built with it.
        LoadRequest unused;
        if (GetSlot(ref.GetIndex()).IsNotLoaded())
            TakeLoadRequest(ref.GetIndex(), &unused);
    }
    return ref;
}

bool ResourcePool::AddWaiterOnce(const LoadRequest& request)
{
    for (const LoadRequest& queued : m_loadRequests) {
        // The first request for a slot stays; a later one is refused along with its async and
        // option values.
        if (queued.index == request.index)
            return false;
    }
    m_loadRequests.PushBack(request);
    return true;
}

bool ResourcePool::TakeLoadRequest(int32_t index, LoadRequest* request)
{
    for (auto* node = m_loadRequests.First(); node; node = m_loadRequests.Next(node)) {
        if (node->payload.index == index) {
            *request = node->payload;
            m_loadRequests.RemoveNode(node);
            return true;
        }
    }
    return false;
}

void ResourcePool::CallWhenLoaded(ResourceRef ref, WaitCallback callback, uintptr_t user)
{
    int32_t index = ref.GetIndex();
    // Only a pending slot of this pool queues the callback. Loaded, free or invalid slots and
    // references to another pool call back at once, so being called does not prove that the load
    // succeeded.
    if (ref.GetPool() == this && IsValidIndex(index) && (Slot(index).IsNotLoaded() || Slot(index).IsLoading())) {
        AddWaiter(index, callback, user);
        return;
    }
    callback(user);
}

void ResourcePool::WaitForLoad(int32_t index)
{
    if (!IsValidIndex(index) || !Slot(index).IsLoading())
        return;
    LogPrintf("Blocking on an async load for CRC=%x.\n", Slot(index).crc);
    while (Slot(index).IsLoading()) {
        uint64_t before = s_completedLoads;
        g_fileHooks.Service();
        // A load that ended in any pool counts as progress. If the count goes from 7 to 8 for
        // another slot, the loop goes on; if it stays at 7 with this slot still loading, the wait
        // ends and the slot is left loading.
        if (Slot(index).IsLoading() && s_completedLoads == before) {
            LogPrintf("Gave up waiting for CRC=%x: a service pass finished no load.\n", Slot(index).crc);
            return;
        }
    }
}

void* ResourcePool::GetData(int32_t index)
{
    if (!IsValidIndex(index))
        return nullptr;
    if (Slot(index).IsFree())
        return nullptr;
    // Pack members store the pointer itself; other slots store a handle that must be locked.
    if (Slot(index).pack)
        return reinterpret_cast<void*>(Slot(index).data);
    if (Slot(index).IsLoading())
        WaitForLoad(index);
    if (!Slot(index).IsLoaded())
        return nullptr;
    return m_manager->Lock(Slot(index).data);
}

void ResourcePool::AddRef(int32_t index)
{
    if (IsValidIndex(index))
        ++Slot(index).refCount;
}

void ResourcePool::Release(int32_t index)
{
    if (!IsValidIndex(index) || Slot(index).refCount <= 0)
        return;
    if (--Slot(index).refCount == 0)
        ReleaseSlot(index);
}

void ResourcePool::ReleaseSlot(int32_t index)
{
    if (!IsValidIndex(index) || Slot(index).IsFree())
        return;
    if (AnimPack* pack = Slot(index).pack) {
        OnSlotReleased(index);
        bool othersHeld = false;
        // The pack goes only when no other member has a reference: of three members with one each,
        // releasing the first two just frees their slots, and the third destroys the pack.
        for (size_t i = 0; i < m_slots.Count() && !othersHeld; ++i)
            othersHeld = int32_t(i) != index && m_slots[i].pack == pack && m_slots[i].refCount > 0;
        if (!othersHeld)
            DestroyPack(pack);
    } else {
        if (Slot(index).IsLoading()) {
            WaitForLoad(index);
            // Still loading: it is freed when the load ends.
            if (Slot(index).IsLoading())
                return;
        }
        if (Slot(index).IsLoaded()) {
            MemoryHandle handle = Slot(index).data;
            void* data = m_manager->Lock(handle);
            // The hook and the release function both run while the data still exists; the handle
            // is freed last.
            OnSlotReleased(index);
            if (m_release)
                m_release(this, data);
            m_manager->Free(handle);
        }
    }
    // Looked up only now, since a callback above may have added slots and so moved the array.
    ResourceSlot& slot = Slot(index);
    slot.pack = nullptr;
    slot.data = ResourceSlot::kFree;
    slot.size = 0;
}

int32_t ResourcePool::AddPackSlot(uint32_t crc, AnimPack* pack, void* data)
{
    // The count starts at 1: the pack's own hold on its member, which ReleasePack drops.
    ResourceSlot slot{1, reinterpret_cast<uintptr_t>(data), 0, crc, pack};
    int32_t index = FindFreeSlot();
    if (index >= 0) {
        Slot(index) = slot;
        return index;
    }
    m_slots.PushBack(slot);
    return int32_t(m_slots.Count() - 1);
}

void ResourcePool::DestroyPack(AnimPack* pack)
{
    m_packs.Remove(pack);
    // Members already released keep no pointer to it.
    for (size_t i = 0; i < m_slots.Count(); ++i) {
        if (m_slots[i].pack == pack && m_slots[i].refCount == 0) {
            m_slots[i].pack = nullptr;
            m_slots[i].data = ResourceSlot::kFree;
        }
    }
    AnimPack::Destroy(pack);
}

AnimPack* ResourcePool::AcquirePack(const char* name, uint32_t argument)
{
    char normalized[kNameCapacity];
    if (!name || !NormalizePath(name, normalized, sizeof(normalized)))
        return nullptr;
    uint32_t crc = Crc32(normalized, std::strlen(normalized));
    for (AnimPack* pack : m_packs) {
        // A listed pack is returned whatever argument is asked for; the argument matters only when
        // the pack is loaded.
        if (pack->GetCrc() == crc) {
            pack->AddRef();
            return pack;
        }
    }
    AnimPack* pack = LoadPack(normalized, argument, crc);
    if (pack)
        m_packs.PushBack(pack);
    return pack;
}

void ResourcePool::ReleasePack(AnimPack* pack)
{
    // A pack this pool does not hold (another pool's, or one already gone)
    // is left alone.
    bool held = false;
    for (AnimPack* listed : m_packs)
        held = held || listed == pack;
    if (!held || pack->DropRef() > 0)
        return;
    // Gone from the list at once, so that a later acquire reads the file
    // afresh while users still hold some of the old members.
    m_packs.Remove(pack);
    // Indices are collected before any release, because releasing the last held member destroys
    // the pack and resets the slots this test reads.
    Vector<int32_t> members;
    for (size_t i = 0; i < m_slots.Count(); ++i) {
        if (m_slots[i].pack == pack && !m_slots[i].IsFree())
            members.PushBack(int32_t(i));
    }
    if (members.IsEmpty()) {
        AnimPack::Destroy(pack);
        return;
    }
    // Drops the pack's own reference on each member. A member at 2 goes to 1 and keeps the pack
    // alive until its user lets go, when ReleaseSlot destroys it.
    for (int32_t index : members)
        Release(index);
}
