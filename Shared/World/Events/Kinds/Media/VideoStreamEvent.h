#pragma once
// "VidStr.": plays a video or polls its end. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class VideoStreamEvent : public Event {
public:
    struct Data {
        int32_t action = 0; // "A": 0 play, 1 poll
        String videoName; // "VN"
        float value = 1.0f; // "V"
        int32_t source = 0; // "Fnc": 0 "V", 1 to 5 M1..M5
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
