#pragma once
// Who one local player is: the pad, the type file the player is made from,
// the shown name, the team, the shots fired so far, and a table of named attributes (a player's
// own profile keeps its name under "PlayerName"). The front end makes one
// per joined pad; a running mode makes them of its players for the next
// match. The session owns the profiles it is given.
#include <cstdint>
#include <map>
#include <string>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Team;

class PlayerProfile {
public:
    WORLD_ALLOCATED_CLASS

    static constexpr const char* kNameKey = "PlayerName";

    PlayerProfile() = default;
    PlayerProfile(int32_t padIndex, const char* file, const char* shownName, Team* side)
        : pad(padIndex), actorFile(file ? file : ""), name(shownName ? shownName : ""), team(side)
    {
    }

    void SetAttribute(const char* key, const char* value) { attributes[key ? key : ""] = value ? value : ""; }
    // "" when the key is not set.
    const char* GetAttribute(const char* key) const;

    int32_t pad = 0;
    std::map<std::string, std::string> attributes;
    String actorFile;
    // The corpse type of a profile a player made of itself; empty from the front end.
    String corpseType;
    String name;
    Team* team = nullptr;
    // The player's count of shots fired (DMPlayer::GetShotsFired).
    int32_t shotsFired = 0;
};
