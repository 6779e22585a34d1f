#pragma once
// Causes 5 "ModeChange" and 31 "ParentModeChange": a mode change of the owner, or of the parent (the
// instigator). The argument is the name of the mode left.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class ModeChangeCause : public Cause {
public:
    struct Data {
        String oldMode; // "Old"
        String newMode; // "New"
    };

    explicit ModeChangeCause(bool parent);
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
    bool m_parent;
};
