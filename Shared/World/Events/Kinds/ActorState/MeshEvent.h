#pragma once
// "Mesh": replaces the target's mesh. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class MeshEvent : public Event {
public:
    struct Data {
        String file; // "Fi", read by hand
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
