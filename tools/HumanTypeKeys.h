#pragma once
// The soldier's own keys (HumanAI) for a type's "Actor_Variables" or an
// instance's properties: every key once, in the class's table order, with
// a value of its own that the class accepts (fuzz seeds and round trips).
// A soldier also reads every creature key (EnemyTypeKeys).
#include <vector>

#include "tools/EnemyTypeKeys.h"
#include "tools/PropertyNode.h"

namespace Tools {

std::vector<EnemyKeyValue> HumanAIKeyValues();
std::vector<PropertyNode> HumanAIKeysEvery();

} // namespace Tools
