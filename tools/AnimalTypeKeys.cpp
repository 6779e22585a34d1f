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

std::vector<PropertyNode> SwayingTreeKeysEvery()
{
    return {PropertyNode::Int("STType", 0),        PropertyNode::Float("STSpd", 1.5f),
            PropertyNode::Float("STAmn", 0.05f),   PropertyNode::Float("STChs", 0.3f),
            PropertyNode::Int("STFall", 1),        PropertyNode::Float("STFSpd", 3.0f),
            PropertyNode::Float("STFBnc", 0.3f),   PropertyNode::Float("STFRSpd", 0.02f),
            PropertyNode::Float("STSAmn", 0.2f),   PropertyNode::Float("STSSpd", 2.0f),
            PropertyNode::Float("STSpdR", 0.5f),   PropertyNode::Float("STSCnt", 3.0f),
            PropertyNode::Float("STDFan", 45.0f),  PropertyNode::Int("STADef", 1),
            PropertyNode::Float("STFRad", 2.5f),   PropertyNode::Int("STClsn", 0)};
}

std::vector<PropertyNode> AnimalKeysRefused()
{
    return {PropertyNode::Text("AlternateType", "$/types/nowhere.atr"), PropertyNode::Int("BirdForm", -9),
            PropertyNode::Float("FlightSpeed", -1e30f),                 PropertyNode::Int("FlyingHover", 77),
            PropertyNode::Int("FlyingPerturb", -1),                      PropertyNode::Int("FlapBehavior", 12),
            PropertyNode::Text("GAGroupName", std::string(400, 'g')),   PropertyNode::Int("GAMinNumbers", -5),
            PropertyNode::Int("GAGroupAttack", 2),                       PropertyNode::Float("FleeR", -3.0f),
            PropertyNode::Float("STSCnt", 0.0f),                         PropertyNode::Float("STFSpd", -1e30f),
            PropertyNode::Float("STFRad", 1e30f),                        PropertyNode::Int("STType", 1)};
}

} // namespace Tools
