#pragma once
// A level's split regions, addressed by a 1-based index; entries may be null.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Core/Game/PendingActor.h"

class PendingActorList {
public:
    PendingActorList() { m_entries.Reserve(10); }
    ~PendingActorList() { DeleteAll(); }
    PendingActorList(const PendingActorList&) = delete;
    PendingActorList& operator=(const PendingActorList&) = delete;

    // 1-based index of the first entry of that name ignoring case, 0 if none.
    int32_t IndexOf(const char* name) const;
    PendingActor* Find(const char* name) const;
    // Grows to index entries and makes an empty entry there when missing.
    PendingActor* GetOrCreate(int32_t index);
    // Null for 0 or beyond the list.
    PendingActor* Get(int32_t index) const;
    int32_t Count() const { return int32_t(m_entries.Count()); }
    void Update();
    // Deletes every entry (not the actors).
    void DeleteAll();

private:
    PtrVector<PendingActor> m_entries;
};
