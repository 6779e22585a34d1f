#pragma once
// Causes 17 "PathArrive" and 21 "PathDepart": the owner arrived at or departed from a path node (1 the
// first, -1 the last, 0 any), optionally of the path named "PN". An owner without a path fails.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Causes/Cause.h"

class PathCause : public Cause {
public:
    struct Data {
        int32_t node = 0; // "Node"
        String pathName; // "PN"
    };

    explicit PathCause(bool depart);
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }
    bool IsDepart() const { return m_depart; }

private:
    Data m_kind;
    bool m_depart;
};
