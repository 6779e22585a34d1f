#pragma once
// "lc_lang": the current language's bit in the mask "L" (code 0 set, 1 clear, other codes hold).
#include <cstdint>

#include "Shared/World/Events/Conditions/LinkCondition.h"

class LanguageCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        int32_t languages = 0; // "L": bit (language - 1)
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
