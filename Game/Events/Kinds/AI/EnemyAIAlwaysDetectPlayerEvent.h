#pragma once
// "EnemyAIAlwaysDetectPlayer": sets an AI's "HasPTarget" flag: players stay candidates unseen.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIAlwaysDetectPlayerEvent : public Event {
public:
    struct Data {
        int32_t detect = 0; // "SetDetect": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
