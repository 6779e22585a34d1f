#pragma once
// "DiscCh": removes actor links between self and target, or all of the target's, optionally only those
// that drive one channel.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class DisconnectEvent : public Event {
public:
    struct Data {
        int32_t what = 0; // "Co": bit set; becomes 4 when a key was read and it is 0
        int32_t channel = 0; // "Ch": 0 any
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    // The holder's links to the partner (any partner when null), positional and channel, of the
    // channel when it is not 0.
    static void RemoveLinks(Actor* holder, Actor* partner, int32_t channel);

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
