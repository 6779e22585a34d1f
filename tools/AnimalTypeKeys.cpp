#include "tools/AnimalTypeKeys.h"

#include <string>

namespace Tools {

std::vector<PropertyNode> FlyingIndigenousKeysEvery()
{
    return {PropertyNode::Text("AlternateType", "$/types/bird-flying.atr"), PropertyNode::Int("BirdForm", 1),
            PropertyNode::Float("FlightSpeed", 6.5f),   PropertyNode::Int("FlyingHover", 1),
            PropertyNode::Int("FlyingPerturb", 2),      PropertyNode::Int("FlapBehavior", 3)};
}

std::vector<PropertyNode> GroupAnimalKeysEvery()
{
    return {PropertyNode::Text("GAGroupName", "grazers"), PropertyNode::Int("GAMinNumbers", 3),
            PropertyNode::Int("GAGroupAttack", 1)};
}

std::vector<PropertyNode> AnimalKeysRefused()
{
    return {PropertyNode::Text("AlternateType", "$/types/nowhere.atr"), PropertyNode::Int("BirdForm", -9),
            PropertyNode::Float("FlightSpeed", -1e30f),                 PropertyNode::Int("FlyingHover", 77),
            PropertyNode::Int("FlyingPerturb", -1),                      PropertyNode::Int("FlapBehavior", 12),
            PropertyNode::Text("GAGroupName", std::string(400, 'g')),   PropertyNode::Int("GAMinNumbers", -5),
            PropertyNode::Int("GAGroupAttack", 2),                       PropertyNode::Float("FleeR", -3.0f)};
}

} // namespace Tools
