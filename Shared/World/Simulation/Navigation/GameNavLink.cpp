/*
 * Sorts link types by direction: unlisted ones, such as 1, 2 and 4, are one-way.
 */
#include "Shared/World/Simulation/Navigation/GameNavLink.h"

bool GameNavLink::IsTwoWay() const
{
    switch (linkType) {
    case 0:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return false;
    }
}
