#pragma once
// The mesh instance over a mesh resource whose parts are its texture
// entries: shows or hides every entry of a name together and finds entries
// by name. Only ever the base of the static mesh.
#include <cstdint>

#include "Shared/System/Meshes/MeshInstance.h"

class MeshRsrc;

class SimpleMesh : public MeshInstance {
public:
    // Flag of a material whose parts are drawn.
    static constexpr uint32_t kShown = 0x800;

    // Walks the entry and every later entry of the same name: their
    // materials are shown when value > 0, else hidden. The value is not kept.
    void SetPartAlpha(int32_t part, float value) override;
    // -1 when there is no such entry or no resource.
    int32_t FindNode(const char* name) override;

    MeshRsrc* GetMeshResource() const { return m_resource; }

protected:
    SimpleMesh(MeshRsrc* resource, int32_t meshType);

    MeshRsrc* m_resource;
};
