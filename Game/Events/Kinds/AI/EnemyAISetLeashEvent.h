#pragma once
// "EnemyAISetLeash": leashes an AI to its home ("PorR" 0) or to the region actor named
// "RegName", or frees it ("UseLeash" false). "PRad" is read and kept;
// nothing uses it.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class EnemyAISetLeashEvent : public Event {
public:
    struct Data {
        int32_t useLeash = 0; // "UseLeash": bool
        int32_t pointOrRegion = 0; // "PorR"
        float pointRadius = 0.0f; // "PRad": kept, unused
        String regionName; // "RegName"
        int32_t regionTargets = 0; // "IgnTar": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
