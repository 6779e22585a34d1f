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
    // A type that makes no mesh answers 1, yet no host holds it. A held
    // mesh is not touched again: its host may already have let it go.
    if (mesh && (!mesh->AttachTo(context, type) || !StickyMesh::MeshFile(type))) {
        mesh->Unlink();
        delete mesh;
    }
}
