#pragma once
// "MakeAISound": offers every AI of the target's level a noise at the target, without a
// source: "SoundLevel" 0 is loudness 0, 1 is 10, 2 is 30, any other 100.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class MakeAISoundEvent : public Event {
public:
    struct Data {
        int32_t soundLevel = 0; // "SoundLevel"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
