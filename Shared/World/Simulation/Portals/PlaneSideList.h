#pragma once
// The sides of a ride owner's facing plane on which other actors were:
// one entry per tracking call, each with a weak reference to its key actor
// (a destroyed key reads null), the side (1 in front, 0 not) and the
// distance of the plane used for it.
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;

struct PlaneSideEntry {
    ActorRef key;
    int32_t side = 0;
    float distance = 0.0f;
};

class PlaneSideList {
public:
    PlaneSideList() = default;
    PlaneSideList(const PlaneSideList&) = delete;
    PlaneSideList& operator=(const PlaneSideList&) = delete;

    // A new entry for the key at the end (nothing is looked up).
    PlaneSideEntry* Add(Actor* key);
    // The first entry of the key; null when none.
    PlaneSideEntry* Find(Actor* key);
    // Removes the first entry of the key; true when one was.
    bool Remove(Actor* key);
    int32_t Count() const { return int32_t(m_entries.Count()); }

private:
    List<PlaneSideEntry> m_entries;
};
