#pragma once
// Cause 7 "History": a history value changed (or was published after loading). Without a reference of its
// own the cause uses the owner's history reference.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Events/Causes/Cause.h"

class HistoryCause : public Cause {
public:
    struct Data {
        TableRef reference = {}; // "HstF", "Itm"
        int32_t comparison = 0; // "Comp"
        int32_t value = 0; // "Val"
        int32_t initialToo = 1; // "IoS": 0: also the publication after loading
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
