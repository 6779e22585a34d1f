#pragma once
// "Focus.": moves the focus between widgets (to the target, or to the nearest focusable widget in a
// direction), hands the controller from the old focus to the new, and switches widgets' focusable bit.
// The new focus is also focused in its widget tree, from its root down, so the tree's marker follows.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FocusEvent : public Event {
public:
    struct Data {
        int32_t kind = 0; // "A"
        int32_t flags = 0; // "F"
        float searchDistance = 0.0f; // "mt"
        int32_t port = 0; // "CN"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
