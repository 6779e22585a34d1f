/*
 * Holds the action bits that put the instigator on the level's portal list (0x1) or, failing that
 * bit, take it off (0x2).
 */
#pragma once
// "Portal": registers portals and plane-side tracking.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class PortalEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "Do"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
