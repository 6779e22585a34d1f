/*
 * Creates both teams together on the first request and hands out the same two objects afterwards;
 * nothing here deletes them, so callers may keep the pointers.
 */
#include "Game/Shell/Rules/Team.h"

#include <new>

Team* Team::Get(int32_t side)
{
    static Team* yellow = nullptr;
    static Team* green = nullptr;
    if (!yellow && !green) {
        yellow = new (std::nothrow) Team;
        green = new (std::nothrow) Team;
        if (yellow) {
            yellow->name = "Yellow";
            yellow->side = kYellow;
        }
        if (green) {
            green->name = "Green";
            green->side = kGreen;
        }
    }
    return side == kGreen ? green : yellow;
}
