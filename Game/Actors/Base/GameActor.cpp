#include "Game/Actors/Base/GameActor.h"

const ClassInfo GameActor::s_classInfo = {&Actor::s_classInfo};

GameActor::GameActor() = default;

GameActor::GameActor(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
}

GameActor::~GameActor() = default;

const ClassInfo* GameActor::GetClassInfo() const
{
    return &s_classInfo;
}

const char* GameActor::GetCurrentBehaviourName() const
{
    return "";
}

int32_t GameActor::GetCurrentStateId() const
{
    return -1;
}
