#pragma once
// "CreateStickyMesh": an arrow or a mine stuck into the actor that the
// firing particle hit, at the collision being handled; when nothing takes
// it, the mesh is dropped at once.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class CreateStickyMeshEvent : public Event {
public:
    int ReadProperty(PropertyReader& reader) override;
    void ExecuteAtPoint(Particle* context) override;

    int32_t type = 0; // "Type": the sticky mesh's type
};
