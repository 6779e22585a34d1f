/*
 * Declares a cause that keeps a code from data, readable through GetKindData, although its test
 * rejects every raising.
 */
#pragma once
// Cause 8 "Status": its test never holds.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class StatusCause : public Cause {
public:
    struct Data {
        int32_t code = 0; // "C"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
