#pragma once
// The trail of a particle: its last transforms, newest first, drawn as ghost
// copies. Nodes come from the container allocation hooks.
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Math/Matrix.h"

struct ParticleHistory {
    List<Matrix> m_transforms;
    int32_t m_updateCounter = 0;
};
