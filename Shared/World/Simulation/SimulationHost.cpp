#include "Shared/World/Simulation/SimulationHost.h"

#include "Shared/World/Simulation/SurfaceType.h"

namespace {

SimulationHost* g_host = nullptr;

} // namespace

void SetSimulationHost(SimulationHost* host)
{
    g_host = host;
}

SimulationHost* GetSimulationHost()
{
    return g_host;
}

namespace Simulation {

SurfaceType* CreateSurfaceType(const char* name)
{
    return g_host ? g_host->CreateSurfaceType(name) : new SurfaceType(name);
}

float FrameTime()
{
    return g_host ? g_host->GetFrameTime() : 0.0f;
}

BounceComponent* CreateBounceRecord()
{
    return g_host ? g_host->CreateBounceRecord() : nullptr;
}

bool ReadBounceProperty(BounceComponent* record, PropertyReader& reader)
{
    return g_host && record && g_host->ReadBounceProperty(record, reader);
}

void DeleteBounceRecord(BounceComponent* record)
{
    if (g_host && record)
        g_host->DeleteBounceRecord(record);
}

uint32_t CategoryBits(const Actor* actor)
{
    return g_host && actor ? g_host->GetCategoryBits(actor) : 0;
}

bool IsInvulnerable(const Actor* actor)
{
    return g_host && actor && g_host->IsInvulnerable(actor);
}

void TakeDamage(Actor* actor, float amount, int32_t kind)
{
    if (g_host && actor)
        g_host->TakeDamage(actor, amount, kind);
}

void AddHealth(Actor* actor, float amount)
{
    if (g_host && actor)
        g_host->AddHealth(actor, amount);
}

void LocalToWorldPoint(const Actor* actor, Vec3& point)
{
    if (g_host && actor)
        g_host->LocalToWorldPoint(actor, point);
}

void LocalToWorldNormal(const Actor* actor, Vec3& normal)
{
    if (g_host && actor)
        g_host->LocalToWorldNormal(actor, normal);
}

void LocalToWorldDirection(const Actor* actor, Vec3& direction)
{
    if (g_host && actor)
        g_host->LocalToWorldDirection(actor, direction);
}

CollisionPrimitive* Primitive(const Actor* actor, int32_t index)
{
    return g_host && actor && index >= 0 ? g_host->GetPrimitive(actor, index) : nullptr;
}

int32_t DefaultSurfaceKind(const Actor* actor)
{
    return g_host && actor ? g_host->GetDefaultSurfaceKind(actor) : 0;
}

} // namespace Simulation
