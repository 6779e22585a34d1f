#pragma once
// "Turn visible" and "Turn invisible": show or hide the target's visual.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class VisibilityEvent : public Event {
public:
    struct Data {
        int32_t visible = 1; // 1 "Turn visible", 0 "Turn invisible"
    };

    explicit VisibilityEvent(int32_t variant);
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
