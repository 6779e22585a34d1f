#pragma once
// What both mesh resources hold: the texture-wait record the geometry pool
// waits on, the texture table (one entry per material of the mesh: its
// name, material slot and part alpha; the mesh classes call them parts),
// the mesh type and the material animation controllers every instance
// copies. A resource is read once by MeshLoader and shared by its meshes.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Data/TextureNameTable.h"
#include "Engine/Core/Resources/TextureLoadWait.h"
#include "Engine/Core/Text/String.h"
#include "Shared/System/MaterialRecord.h"

class AnimationController;
class Iff;
class MemoryManager;

class MeshRsrc {
public:
    enum Type : int32_t { kStatic = 1, kDynamic = 2, kNoMesh = 3 };

    explicit MeshRsrc(MemoryManager* manager);
    // Deletes the controllers and releases the table's materials.
    virtual ~MeshRsrc();
    MeshRsrc(const MeshRsrc&) = delete;
    MeshRsrc& operator=(const MeshRsrc&) = delete;

    // Reads the mesh part after its "TYPE" chunk; false (with a line naming
    // the file) when the data does not hold together.
    virtual bool Load(Iff& file, int32_t flag, int32_t layer) = 0;

    // The index of the entry with that name, -1 when none.
    int32_t FindEntry(const char* name) const;

    TextureLoadWait wait;
    TextureNameTable textures;
    int32_t type = 0;
    // One per material (null for a material without one), owned here.
    PtrVector<AnimationController> controllers;
    // The materials read from "MTRL": what the wait checks.
    MaterialList materials;
    String name = "Unknown!";

protected:
    // FORM "MTRL" among the current siblings (optional) into the table.
    void ReadMaterials(Iff& file, int32_t textureMode);
    // One line naming the file; always false.
    bool Refuse(const char* what) const;
    // How many forms of that tag stand among the current siblings.
    static int32_t CountForms(Iff& file, const char* tag);

    MemoryManager* m_manager;
};
