#pragma once
// Cause 2 "CoBu": a controller button of the port the owner's controller binding listens to. Masks keep
// their low 24 bits. The last port that passed is published for the "Controller" event.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class CoBuCause : public Cause {
public:
    struct Data {
        int32_t state = 0; // "C": 0 pressed, 1 released, 2 held, 3 not held
        int32_t button = 0; // "B": stored as 1 << B
        int32_t any = 0; // "Any"
        int32_t down = 0; // "Down"
        int32_t up = 0; // "Up"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }
    // The last port that passed the test, plus one (0 before any); it stays until the next match.
    static int32_t GetLastMatchingPort() { return s_lastMatchingPort; }

private:
    // The pad record of the port passes the button keys.
    bool ButtonsHold(int32_t port) const;
    // As ButtonsHold, publishing the port when it passes.
    bool Matches(int32_t port);

    Data m_kind;
    static int32_t s_lastMatchingPort;
};
