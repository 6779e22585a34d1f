#pragma once
// What the AI control events share: the actor a name finds in the target's
// level (the first of that name; none for an empty name).
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

inline Actor* FindNamed(Actor* target, const String& name)
{
    if (!target || !target->GetLevel() || name.IsEmpty())
        return nullptr;
    return target->GetLevel()->FindActorByName(name.CStr());
}
