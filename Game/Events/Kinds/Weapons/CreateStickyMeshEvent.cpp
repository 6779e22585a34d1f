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
    if (mesh && !mesh->AttachTo(context, type)) {
        mesh->Unlink();
        delete mesh;
    }
}
