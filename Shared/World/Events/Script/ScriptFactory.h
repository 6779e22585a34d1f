#pragma once
// How the script readers make their objects: through the game object's
// factory operations when there is a game, else (tools, fuzzing) through
// the engine's factories directly.
#include <cstdint>

class Cause;
class Event;
class LinkCondition;
class String;

namespace ScriptFactory {
Event* CreateEvent(const char* name);
Cause* CreateCause(const char* name);
LinkCondition* CreateLinkCondition(const char* name);
// A data file name resolved and normalised by the game, in place; left as
// written without a game.
void ResolveDataPath(String& name);
// A level name resolved as level requests resolve it, in place.
void ResolveLevelName(String& name);
// The game's default audible distance of sounds; 0 without a game.
int32_t DefaultSoundDistance();
} // namespace ScriptFactory
