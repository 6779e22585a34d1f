#pragma once
// One "AGEO" form of a static mesh: triangles drawn through the
// translucent sorter, handed over as they were read.
#include <cstdint>

#include "Shared/World/Anim/PoolBlock.h"

struct TranslucentSet {
    static constexpr int32_t kTriangleBytes = 156;

    int32_t triangleCount = 0;
    int32_t textureEntry = -1;
    int32_t groupId = -1;
    PoolBlock triangles;
    // Drawn while 0 or more.
    int32_t visibility = 0;
};
