#include "Game/Actors/Player/RidingRaptorAI.h"

const ClassInfo RidingRaptorAI::s_classInfo = {&GameActor::s_classInfo};

RidingRaptorAI::RidingRaptorAI(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
}

RidingRaptorAI::~RidingRaptorAI() = default;

const ClassInfo* RidingRaptorAI::GetClassInfo() const
{
    return &s_classInfo;
}
