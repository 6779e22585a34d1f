/*
 * Ties a mesh instance to a mesh resource and shows or hides its parts through a flag on their
 * materials.
 */
#include "Shared/System/Meshes/SimpleMesh.h"

#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/Meshes/MeshRsrc.h"

SimpleMesh::SimpleMesh(MeshRsrc* resource, int32_t meshType)
    : MeshInstance(meshType, resource ? resource->controllers.Begin() : nullptr,
                   resource ? resource->controllers.Count() : 0)
    , m_resource(resource)
{
}

void SimpleMesh::SetPartAlpha(int32_t part, float value)
{
    MaterialManager* materials = MaterialManager::Get();
    if (!m_resource || !materials)
        return;
    const int32_t count = int32_t(m_resource->textures.Count());
    for (int32_t entry = part; entry >= 0 && entry < count;) {
        // The flag sits on the material, not on this instance, so whatever else draws with that
        // material changes too.
        if (Material* material = materials->GetMaterial(m_resource->textures[size_t(entry)].texture)) {
            if (value > 0.0f)
                material->flags |= kShown;
            else
                material->flags &= ~kShown;
        }
        // Chains run forward and end with -1.
        const int32_t next = m_resource->textures[size_t(entry)].next;
        // A link that does not lead forward ends the walk, which covers the closing -1 and rules
        // out an endless loop: entry 2 linking to 5 and 5 to -1 stops after 5.
        if (next <= entry)
            break;
        entry = next;
    }
}

int32_t SimpleMesh::FindNode(const char* name)
{
    return m_resource ? m_resource->FindEntry(name) : -1;
}
