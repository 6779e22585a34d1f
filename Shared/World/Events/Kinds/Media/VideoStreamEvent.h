#pragma once
// "VidStr.": plays a video by name (its end raises "VidStr" on every actor of the target's level), or
// stops the one playing and runs its completion.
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

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    // The player's completion: cause 46 on every actor of the level.
    static void OnVideoEnd(void* level);
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
