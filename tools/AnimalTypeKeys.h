#pragma once
// The keys of the animals' classes for a type's "Actor_Variables" or an
// instance's properties: the bird's (FlyingIndigenousAI) and the herd
// animal's (GroupAnimalAI), each once in its class's table order with a
// value the class accepts; and a list of values the classes must survive.
// The other animals read the creature's keys only. Also the swaying
// tree's, the armed flyer's and the swimming boss's keys.
#include <vector>

#include "tools/PropertyNode.h"

namespace Tools {

std::vector<PropertyNode> FlyingIndigenousKeysEvery();
std::vector<PropertyNode> GroupAnimalKeysEvery();
std::vector<PropertyNode> SwayingTreeKeysEvery();
// The armed flyer's (FlyingEnemyAI) and the swimming boss's (PlesiosaurAI).
std::vector<PropertyNode> FlyingEnemyKeysEvery();
std::vector<PropertyNode> PlesiosaurKeysEvery();
// The mount's (MountAI): its rider's type and seat.
std::vector<PropertyNode> MountKeysEvery();
// Values out of every range: negative counts, an unknown flying form,
// empty and overlong names, a shake of no length.
std::vector<PropertyNode> AnimalKeysRefused();

} // namespace Tools
