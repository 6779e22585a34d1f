#pragma once
// "Path": gives the target a path and commands its path follower.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class PathEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "Do"
        int32_t node = 0; // "Node"
        String pathName; // "New"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
