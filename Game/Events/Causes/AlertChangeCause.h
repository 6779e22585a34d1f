#pragma once
// Cause 47 "AlertChange": an AI raises it on itself whenever its alert level
// changes. Holds for an EnemyAI owner when "OldAlert" is 4 or the level
// before the change, and "NewAlert" is 4 or the level now (4 matches any).
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class AlertChangeCause : public Cause {
public:
    static constexpr int32_t kAnyLevel = 4;

    struct Data {
        int32_t oldAlert = 0;  // "OldAlert"
        int32_t newAlert = 0;  // "NewAlert"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
