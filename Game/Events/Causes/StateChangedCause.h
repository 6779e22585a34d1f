#pragma once
// Cause 50 "StateChanged": a game actor raises it on itself after its
// behaviour changed, with the name of the behaviour it left as argument.
// "Old", when given, must name the behaviour left and "New", when given,
// the behaviour now; both ignoring case.
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class StateChangedCause : public Cause {
public:
    struct Data {
        String oldBehaviour;  // "Old"
        String newBehaviour;  // "New"
    };

    int ReadProperty(PropertyReader& reader) override;
    // The argument is the left behaviour's name (a C string) or null.
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
