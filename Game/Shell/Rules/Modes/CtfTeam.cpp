/*
 * Keeps the one pair of capture-the-flag teams and recognises its members by address.
 */
#include "Game/Shell/Rules/Modes/CtfTeam.h"

#include <new>

namespace {

CtfTeam* g_teams[2] = {nullptr, nullptr};

} // namespace

CtfTeam* CtfTeam::Get(int32_t side)
{
    // Both teams are made together on the first call. If just one allocation fails, its slot stays
    // null and is not tried again, so callers check the result.
    if (!g_teams[0] && !g_teams[1]) {
        g_teams[0] = new (std::nothrow) CtfTeam;
        g_teams[1] = new (std::nothrow) CtfTeam;
        if (g_teams[0]) {
            g_teams[0]->name = "Yellow";
            g_teams[0]->side = kYellow;
            g_teams[0]->colour = kYellowColour;
        }
        if (g_teams[1]) {
            g_teams[1]->name = "Green";
            g_teams[1]->side = kGreen;
            g_teams[1]->colour = kGreenColour;
        }
    }
    return side == kGreen ? g_teams[1] : g_teams[0];
}

CtfTeam* AsCtfTeam(Team* team)
{
    if (!team)
        return nullptr;
    // Comparing addresses tells these teams from others without needing a type tag.
    for (CtfTeam* known : g_teams)
        if (known && static_cast<Team*>(known) == team)
            return known;
    return nullptr;
}
