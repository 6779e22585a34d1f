#pragma once
// "Language.": switches the text language. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class LanguageEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A": bit 0 switches
        int32_t language = 0; // "L"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
