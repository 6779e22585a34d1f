#pragma once
// "MemU.": starts a save-device job. Its keys are read; the action is not built yet.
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

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
