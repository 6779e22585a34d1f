/*
 * Hands out integers that stand for actors and turns them back into actors. Register fills a slot
 * of one shared table and packs slot and serial into a value, Install gives that value to a bone
 * override, and Find unpacks it and checks the serial.
 */
#include "Game/AI/BoneHooks.h"

#include <vector>

#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

namespace {

// A value is the slot's index + 1 in the low 16 bits and the slot's serial
// (1 to 32767) above them.
constexpr uint32_t kIndexBits = 16;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxSerial = 0x7FFF;

struct Entry {
    ActorRef actor;
    uint32_t serial = 0;
};

struct Table {
    std::vector<Entry> entries;
    size_t cursor = 0;  // where the search for a free slot goes on
};

Table& GetTable()
{
    static Table table;
    return table;
}

int32_t ValueOf(size_t index, uint32_t serial)
{
    // Slot 4 with serial 3 gives 0x00030005. The + 1 keeps 0 free to mean no actor, and the 15-bit
    // serial keeps the result positive.
    return int32_t((serial << kIndexBits) | uint32_t(index + 1));
}

} // namespace

int32_t BoneHooks::Register(Actor* actor)
{
    if (!actor)
        return 0;
    Table& table = GetTable();
    const size_t count = table.entries.size();
    for (size_t n = 0; n < count; ++n) {
        // Starting after the slot last reused spreads reuse over the table, so a single slot's
        // serial wraps later.
        size_t i = (table.cursor + n) % count;
        Entry& entry = table.entries[i];
        if (entry.actor.Get())
            continue;
        entry.serial = entry.serial >= kMaxSerial ? 1 : entry.serial + 1;
        entry.actor.Set(actor);
        table.cursor = (i + 1) % count;
        return ValueOf(i, entry.serial);
    }
    // The index + 1 must fit in 16 bits, so the table stops growing at 65535 slots.
    if (count >= kIndexMask)
        return 0;
    table.entries.emplace_back();
    table.entries.back().serial = 1;
    table.entries.back().actor.Set(actor);
    return ValueOf(count, 1);
}

Actor* BoneHooks::Find(int32_t value)
{
    const uint32_t word = uint32_t(value);
    const uint32_t index = word & kIndexMask;
    const Table& table = GetTable();
    if (index == 0 || index > table.entries.size())
        return nullptr;
    const Entry& entry = table.entries[index - 1];
    return entry.serial == (word >> kIndexBits) ? entry.actor.Get() : nullptr;
}

bool BoneHooks::Install(Actor* actor, int32_t bone, BoneHookCallback callback, int32_t value)
{
    if (!actor || !actor->visual)
        return false;
    // Going through uint32_t keeps the value from being sign-extended when it widens to a
    // pointer-sized integer.
    actor->visual->SetBoneOverride(bone, reinterpret_cast<uintptr_t>(callback), uintptr_t(uint32_t(value)), 1);
    return true;
}

int32_t BoneHooks::GetLiveCount()
{
    int32_t n = 0;
    for (const Entry& entry : GetTable().entries)
        n += entry.actor.Get() != nullptr;
    return n;
}
