#pragma once
// Cause 49 "AlarmboxChanged": an alarm box raises it on itself when it
// alerts or stands down its soldiers. "ABStatus" 0 holds always, 1 while the
// box is in its state "Alerted" (id 4), 2 while it is in no state or
// another; any other value never holds.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class AlarmboxChangedCause : public Cause {
public:
    static constexpr int32_t kAlertedState = 4;

    struct Data {
        int32_t status = 0;  // "ABStatus"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
