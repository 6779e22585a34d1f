#pragma once
// Builds a geometry file's mesh resource from its "TYPE" chunk (1 static,
// 2 dynamic, 3 no mesh) and, once the resource is complete, the mesh
// instance that draws it.
#include <cstdint>

class Iff;
class MeshInstanceInterface;
class MeshRsrc;

class MeshLoader {
public:
    // The file positioned inside "MESH". Null for no mesh or a refused one;
    // `size` gets the resource's bytes in the geometry memory manager.
    static MeshRsrc* Load(Iff& file, int32_t flag, int32_t layer, int32_t* size);
    // Null for type 3 and for types without an instance.
    static MeshInstanceInterface* CreateFromResource(MeshRsrc* resource);
};
