#pragma once
// "MemU.": starts a save-device job (save, load, delete, space, mount or existence check); when it ends,
// the game's hook for the kind runs and "MemU" is raised on every actor of the level the job was started
// from, if that level is still there.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class MemoryUnitEvent : public Event {
public:
    struct Data {
        int32_t valueSource = 0; // "U": 0 "V", 1 a history value
        int32_t job = 0; // "A": 0 save, 1 load, 2 delete, 3 space, 4 mount, 5 exists
        int32_t value = 0; // "V"
        TableRef reference = {}; // "hf", "hi"
        String fileName; // "FNam"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
