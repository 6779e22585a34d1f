#pragma once
// "Fall", "Hold" and "Release": one actor operation on the target.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ActorCallEvent : public Event {
public:
    struct Data {
        int32_t call = 0; // which operation (Call)
        float holdTime = 0.0f; // "P1F": seconds for "Hold"
    };

    explicit ActorCallEvent(int32_t variant);
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

    enum Call : int32_t { Fall = 0, Hold = 1, Release = 2 };

private:
    Data m_kind;
};
