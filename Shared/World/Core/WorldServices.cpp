/*
 * Holds the one service set, built on the first call.
 */
#include "Shared/World/Core/WorldServices.h"

WorldServices& GetWorldServices()
{
    static WorldServices services;
    return services;
}
