#pragma once
// A name kept lower-cased together with its NameHash.
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Text/String.h"

class HashedName {
public:
    HashedName() = default;
    // A null text gives id 0 and an empty name.
    explicit HashedName(const char* text);

    NameHash Id() const { return m_id; }
    const String& Name() const { return m_name; }

private:
    NameHash m_id;
    String m_name;
};
