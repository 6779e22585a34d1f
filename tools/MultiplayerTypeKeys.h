#pragma once
// The keys of the multiplayer players' and the bag's classes for a type's
// "Actor_Variables": each key once with a value the class accepts, and a
// list of values (sound texts that do not parse, wrong kinds) the classes
// must survive.
#include <vector>

#include "tools/PropertyNode.h"

namespace Tools {

// DMPlayer: its five table keys and its 22 equipment sounds.
std::vector<PropertyNode> DMPlayerKeysEvery();
// CompyPlayer: the call-out sound, then every DMPlayer key.
std::vector<PropertyNode> CompyPlayerKeysEvery();
// BagActor: the pickup, dropped and respawn sounds.
std::vector<PropertyNode> BagActorKeysEvery();
std::vector<PropertyNode> MultiplayerKeysRefused();

} // namespace Tools
