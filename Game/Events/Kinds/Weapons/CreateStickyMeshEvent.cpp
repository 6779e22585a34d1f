#include "Game/Events/Kinds/Weapons/CreateStickyMeshEvent.h"

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Attached/StickyMesh.h"

int CreateStickyMeshEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Type")) {
        reader.GetInt(&type);
        return 1;
    }
    return Event::ReadProperty(reader);
}

void CreateStickyMeshEvent::ExecuteAtPoint(Particle* context)
{
    if (!context)
        return;
    StickyMesh* mesh = new (std::nothrow) StickyMesh;
    // A type that makes no mesh answers 1 without a host holding it.
    if (mesh && (!mesh->AttachTo(context, type) || !mesh->IsHeldByHost())) {
        mesh->Unlink();
        delete mesh;
    }
}
