/*
 * Loads another mesh into the target from a file name read by ReadProperty under a single key,
 * which is why no property table is needed.
 */
#include "Shared/World/Events/Kinds/ActorState/MeshEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

int MeshEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedString("Fi", m_kind.file))
        return 1;
    return Event::ReadProperty(reader);
}

void MeshEvent::Execute(Actor*, Actor*, Actor* target)
{
    target->LoadMesh(m_kind.file.CStr(), true);
}
