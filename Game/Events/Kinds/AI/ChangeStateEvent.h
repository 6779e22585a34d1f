#pragma once
// "Change State": switches a game actor's behaviour, without the priority check, to the
// one named "New"; with "Old" given, only out of the behaviour of that name.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class ChangeStateEvent : public Event {
public:
    struct Data {
        String oldBehaviour; // "Old": act only in this behaviour (any case)
        String newBehaviour; // "New"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
