/*
 * Looks up profile attributes, treating a null key as empty.
 */
#include "Game/Shell/Session/PlayerProfile.h"

const char* PlayerProfile::GetAttribute(const char* key) const
{
    auto found = attributes.find(key ? key : "");
    return found == attributes.end() ? "" : found->second.c_str();
}
