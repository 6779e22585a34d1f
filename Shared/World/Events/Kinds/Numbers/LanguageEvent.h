#pragma once
// "Language.": switches the text database to another language.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class LanguageEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A": bit 0 switches
        int32_t language = 0; // "L"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
