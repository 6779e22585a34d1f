#include "Shared/Particle/Definitions/ParticleResources.h"

#include <new>

#include "Engine/Core/Resources/AsyncResourceHandle.h"

AsyncResourceHandle* ParticleResources::CreateMesh(const char* path)
{
    return new (std::nothrow) AsyncResourceHandle(path, 0, 0, nullptr);
}
