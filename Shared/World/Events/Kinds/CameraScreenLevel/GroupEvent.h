#pragma once
// "Group.": shows, hides, activates, loads or cancels a pending actor group. Its keys are read; the action
// is not built yet.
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

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
