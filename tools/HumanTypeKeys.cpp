/*
 * Supplies one fixed list of soldier keys in two forms: as typed key values, and as property nodes
 * made from those values. Both functions build a new vector on each call and share no state, so a
 * caller may change its copy freely.
 */
#include "tools/HumanTypeKeys.h"

namespace Tools {

std::vector<EnemyKeyValue> HumanAIKeyValues()
{
    using T = EnemyKeyValue::Type;
    // The type picks the column that matters: kInt and kFloat rows carry their number in the third
    // and leave the text empty, while the kText row "BodyPartPrefix" has 0 there and its value in
    // the fourth.
    return {
        {"CALLSOUT", T::kInt, 1, ""},
        {"FollowDist", T::kFloat, 4.5f, ""},
        {"MinAssaultDist", T::kFloat, 3.0f, ""},
        {"MaxAssaultDist", T::kFloat, 15.0f, ""},
        {"AssaultFront", T::kInt, 1, ""},
        {"COVERRADIUS", T::kFloat, 12.0f, ""},
        {"SwitchCollision", T::kInt, 1, ""},
        {"HeadFlinchBone", T::kInt, 7, ""},
        {"TorsoFlinchBone", T::kInt, 5, ""},
        {"MinCoverShots", T::kInt, 2, ""},
        {"MaxCoverShots", T::kInt, 4, ""},
        {"LogicAttackChance", T::kInt, 2, ""},
        {"LogicCoverChance", T::kInt, 3, ""},
        {"LogicInitialAttackChance", T::kInt, 1, ""},
        {"LogicInitialCoverChance", T::kInt, 5, ""},
        {"CritSurrender", T::kInt, 1, ""},
        {"CritCover", T::kInt, 2, ""},
        {"CritProne", T::kInt, 3, ""},
        {"EvadeAcquire", T::kInt, 1, ""},
        {"EvadeDamage", T::kInt, 2, ""},
        {"EvadeAttack", T::kInt, 3, ""},
        {"CHEvade", T::kInt, 1, ""},
        {"CREvade", T::kInt, 1, ""},
        {"BodyPartPrefix", T::kText, 0, "soldier"},
        {"CanDismember", T::kInt, 0, ""},
        {"CanTeleport", T::kInt, 1, ""},
        {"CUCCover", T::kInt, 0, ""},
        {"CUUCover", T::kInt, 0, ""},
        {"CUOCover", T::kInt, 0, ""},
    };
}

std::vector<PropertyNode> HumanAIKeysEvery()
{
    // Going through the list above keeps the keys and their order the same in both forms.
    return EnemyKeyNodes(HumanAIKeyValues());
}

} // namespace Tools
