#pragma once
// The actor filter that several cause kinds share: a category mask
// ("Types", or "T" for the drop causes), an actor type name ("S") and an
// actor name ("N"). Each part holds when it is empty or the actor matches.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class Actor;
class PropertyReader;

class CauseActorFilter {
public:
    struct Data {
        uint32_t categories = 0; // "Types" or "T"
        String typeName;         // "S"
        String actorName;        // "N"
    };

    int ReadProperty(PropertyReader& reader, const char* categoryKey);
    bool Holds(Actor* actor) const;

    const Data& GetData() const { return m_data; }

private:
    Data m_data;
};
