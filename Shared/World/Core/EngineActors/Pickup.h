#pragma once
// The engine's pickup: a plain actor that players can take (category bit
// 0x200) and that touches players. The game's pickups derive from it.
#include "Shared/World/Core/Actor/Actor.h"

class Pickup : public Actor {
public:
    Pickup(const char* name, const char* typeKey, const char* meshFile);
    ~Pickup() override;

    // An empty table of its own, then the actor's properties.
    bool ReadProperty(PropertyReader& reader) override;
};
