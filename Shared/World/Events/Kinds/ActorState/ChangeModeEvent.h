#pragma once
// "Change mode": puts the target (or the level's first player) into another mode.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class ChangeModeEvent : public Event {
public:
    struct Data {
        int32_t who = 0; // "SpTa": 2: the first player of the target's level
        String oldMode; // "Old": act only in this mode
        String newMode; // "New": empty restarts the current mode's animation
        int32_t useAnchorMode = 0; // "UseP": take the link anchor's mode
        String defaultMode; // "DefM": for "UseP" when the anchor's mode is not the actor's
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
