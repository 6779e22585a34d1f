/*
 * Holds the single service set, created on first use.
 */
#include "Shared/World/Core/Services/WorldServices.h"

WorldServices& GetWorldServices()
{
    static WorldServices services;
    return services;
}
