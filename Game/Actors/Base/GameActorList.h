#pragma once
// The program-wide game-actor list in its order, kept in one array until the
// list or an AI type changes. A scan over it touches only the actors it
// reads, not each actor's link. The array is valid until the list next
// changes; a scan must not add or remove game actors while it walks it.
#include <cstdint>
#include <vector>

class GameActor;

const std::vector<GameActor*>& GameActorsInListOrder();
// The game actors of the AI type, in any level, alive or not, in list
// order (null for none); valid until the list or an AI type next changes.
const std::vector<GameActor*>* GameActorsOfAIType(int32_t aiType);
// Moves on with every change of the list or of an AI type.
uint32_t GameActorListVersion();
