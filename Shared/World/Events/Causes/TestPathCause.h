#pragma once
// Cause 42 "TestPath": a text argument that must equal "P" when "P" is set.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class TestPathCause : public Cause {
public:
    struct Data {
        String path; // "P"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
