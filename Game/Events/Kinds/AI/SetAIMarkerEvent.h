#pragma once
// "SetAIMarker": hands the actor named "MarkerName" to a game actor as its marker
// (the AI classes take only AI markers).
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class SetAIMarkerEvent : public Event {
public:
    struct Data {
        String markerName; // "MarkerName"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
