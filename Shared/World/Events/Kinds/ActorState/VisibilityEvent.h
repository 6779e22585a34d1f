#pragma once
// "Turn visible" and "Turn invisible": show or hide the target's visual. Its keys are read; the action is
// not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class VisibilityEvent : public Event {
public:
    struct Data {
        int32_t visible = 1; // 1 "Turn visible", 0 "Turn invisible"
    };

    explicit VisibilityEvent(int32_t variant);

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
