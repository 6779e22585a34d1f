#pragma once
// "Group.": shows, hides, activates, loads or cancels a pending actor group
// of the target's level, named by "G" or else by the target's name.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class GroupEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A"
        String group; // "G": empty: the target's own name
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
