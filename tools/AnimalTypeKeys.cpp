/*
 * Supplies fixed property lists for exercising the classes that read these keys. Each function
 * builds a new vector, so a caller can change or append to its copy without affecting later calls.
 * The lists ending in "Every" hold one usable value per key, and the last function reuses many of
 * the same keys with bad values. A key keeps its property kind (text, integer or float) in both
 * places, so a bad entry differs by value and not by kind.
 */
#include "tools/AnimalTypeKeys.h"

#include <string>

namespace Tools {

// The four integers here are set to non-zero values, so a reader that drops one and falls back to
// zero gives a visibly different result.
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

// Sixteen entries, four of them integers. STType and STClsn are zero here, so a test of these two
// alone can't tell a stored zero from a reader's zero default.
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

// OFFZMin (30) stays below OFFZMax (60), which keeps the pair ordered as a range. Change them
// together.
std::vector<PropertyNode> FlyingEnemyKeysEvery()
{
    return {PropertyNode::Float("TARGERR", 0.5f), PropertyNode::Float("SHOOTFR", 0.2f),
            PropertyNode::Int("TARGAN", 30),       PropertyNode::Float("TAUPDT", 3.0f),
            PropertyNode::Float("EXSPD", 4.0f),    PropertyNode::Float("OFFX", 40.0f),
            PropertyNode::Float("OFFY", 20.0f),    PropertyNode::Float("OFFZMin", 30.0f),
            PropertyNode::Float("OFFZMax", 60.0f), PropertyNode::Float("OFFUPT", 5.0f),
            PropertyNode::Int("OPSD", 1),          PropertyNode::Float("VBSpd", 1.1f),
            PropertyNode::Int("NLP", 0)};
}

std::vector<PropertyNode> PlesiosaurKeysEvery()
{
    return {PropertyNode::Int("LastStage", 0),     PropertyNode::Int("ShowZones", 1),
            PropertyNode::Float("SUWD", 2.0f),     PropertyNode::Float("SUWDDS", 1.0f),
            PropertyNode::Float("SUWMDT", 3.0f),   PropertyNode::Float("SUWC", 0.05f),
            PropertyNode::Float("SAWMDT", 3.0f),   PropertyNode::Float("SAWC", 0.05f),
            PropertyNode::Float("FIDMT", 4.0f),    PropertyNode::Float("FIDC", 0.02f),
            PropertyNode::Float("SAWSS", 1.5f),    PropertyNode::Float("AHRR", 2.0f),
            PropertyNode::Float("AHRD", 15.0f),    PropertyNode::Float("FZR", 6.0f),
            PropertyNode::Float("LZR", 5.0f),      PropertyNode::Float("RZR", 5.0f),
            PropertyNode::Float("SLZ", 4.0f),      PropertyNode::Float("SRZ", 4.0f),
            PropertyNode::Float("ESZR", 5.0f)};
}

std::vector<PropertyNode> MountKeysEvery()
{
    return {PropertyNode::Text("RiderName", "$/types/RiderAI.atr"), PropertyNode::Text("RiderPoint", "Saddle")};
}

// Apart from FleeR, the keys here also appear in the lists above, where their accepted values can
// be compared: BirdForm is 1 there and -9 here.
std::vector<PropertyNode> AnimalKeysRefused()
{
    // The values of 1e30 and -1e30 are still finite floats, so a check for infinity or NaN won't
    // catch them and a range check has to. OFFZMax comes without OFFZMin, so laid over the valid
    // list it turns the pair upside down (30 to -1e30). The empty RiderPoint and the 400-character
    // GAGroupName cover both ends of text length.
    return {PropertyNode::Text("AlternateType", "$/types/nowhere.atr"), PropertyNode::Int("BirdForm", -9),
            PropertyNode::Float("FlightSpeed", -1e30f),                 PropertyNode::Int("FlyingHover", 77),
            PropertyNode::Int("FlyingPerturb", -1),                      PropertyNode::Int("FlapBehavior", 12),
            PropertyNode::Text("GAGroupName", std::string(400, 'g')),   PropertyNode::Int("GAMinNumbers", -5),
            PropertyNode::Int("GAGroupAttack", 2),                       PropertyNode::Float("FleeR", -3.0f),
            PropertyNode::Float("STSCnt", 0.0f),                         PropertyNode::Float("STFSpd", -1e30f),
            PropertyNode::Float("STFRad", 1e30f),                        PropertyNode::Int("STType", 1),
            PropertyNode::Int("TARGAN", -400),                           PropertyNode::Float("VBSpd", -1e30f),
            PropertyNode::Float("OFFUPT", 0.0f),                         PropertyNode::Float("OFFZMax", -1e30f),
            PropertyNode::Float("TAUPDT", -1.0f),                        PropertyNode::Float("SHOOTFR", 2.0f),
            PropertyNode::Int("LastStage", 7),                           PropertyNode::Float("SUWD", -1e30f),
            PropertyNode::Float("SAWSS", 1e30f),                         PropertyNode::Float("ESZR", -1.0f),
            PropertyNode::Text("RiderName", "$/types/nowhere.atr"),     PropertyNode::Text("RiderPoint", "")};
}

} // namespace Tools
