/*
 * Holds one program-wide host pointer, which it does not own, and forwards the bounce calls to it.
 * With no host installed, creating gives null, reading gives false and deleting does nothing.
 */
#include "Shared/World/Simulation/SimulationHost.h"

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

} // namespace Simulation
