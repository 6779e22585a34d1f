/*
 * Fills or empties a damage record in place; the pointers are only borrowed, so overwriting them
 * frees nothing.
 */
#include "Shared/World/Core/Components/DamageInfo.h"

void DamageInfo::Clear()
{
    amount = 0.0f;
    kind = 0;
    source = nullptr;
    extra = nullptr;
    unused = nullptr;
}

void DamageInfo::Set(float damageAmount, int32_t damageKind, Actor* damageSource, void* extraReference)
{
    amount = damageAmount;
    kind = damageKind;
    source = damageSource;
    extra = extraReference;
    unused = nullptr;
}
