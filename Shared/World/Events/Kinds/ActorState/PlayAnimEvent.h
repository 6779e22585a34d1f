#pragma once
// "PlayAnim": plays an animation on the target. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class PlayAnimEvent : public Event {
public:
    struct Data {
        int32_t animation = -1; // "Animation", read by hand
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
