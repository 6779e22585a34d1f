#pragma once
// One entry of a mesh's material list: the material's name (from "MNMS"),
// its slot, flags (bit 0: it animates per instance) and a further word. The
// list is what the mesh's texture wait checks for loaded textures.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/String.h"

struct MaterialRecord {
    String name;
    int32_t material = -1;
    uint32_t flags = 0;
    uint32_t word = 0;
};

using MaterialList = Vector<MaterialRecord>;
