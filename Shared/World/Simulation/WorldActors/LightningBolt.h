#pragma once
// One bolt of a lightning actor: the main bolt or a branch, its chain of
// points and the particle drawing it this frame.
#include <cstdint>
#include <memory>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Services/ParticleWatch.h"
#include "Shared/World/Core/Services/SwooshRef.h"
#include "Shared/World/Simulation/WorldActors/LightningSegment.h"

struct LightningBolt {
    Vector<LightningSegment> segments;
    Vec3 direction{0.0f, 0.0f, 0.0f};
    // The particle drawing it: it may die by itself before the next frame.
    std::unique_ptr<ParticleWatch> particle;
    // The particle's trail, gone once the particles delete it.
    SwooshRef trail;
    int32_t count = 0;    // points in use after the last rebuild
    int32_t life = -1;    // updates left; -1 for ever
    int32_t origin = -1;  // -1 the main bolt, else its point a branch starts from
};
