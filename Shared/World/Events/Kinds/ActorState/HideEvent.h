#pragma once
// "Hide" and "Unhide": make the target inactive, for a time or until shown, or active again.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class HideEvent : public Event {
public:
    struct Data {
        int32_t unhide = 0; // 1 "Unhide", 0 "Hide"
        float time = 0.0f; // "T": seconds until the actor comes back; 0 or less: until an "Unhide"
        int32_t flags = 0; // "F": bit 0: also set the hidden flag
    };

    explicit HideEvent(int32_t variant);
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
