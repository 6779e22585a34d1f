/*
 * Creates plain actors with nothrow new, so running out of memory throws nothing.
 */
#include "Shared/World/Core/EngineActorKind.h"

#include <new>

#include "Shared/World/Core/Actor.h"

Actor* EngineActorKind::CreateActor(const char* name, const char* typeKey, const char* meshFile)
{
    return new (std::nothrow) Actor(name, typeKey, meshFile);
}
