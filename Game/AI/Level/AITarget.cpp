/*
 * Threads each target onto the head of a global chain as it is constructed and unhooks it on
 * destruction, so walkers meet live targets.
 */
#include "Game/AI/Level/AITarget.h"

#include "Engine/Core/Containers/UnlinkFromChain.h"

const ClassInfo AITarget::s_classInfo = {&GameActor::s_classInfo};

AITarget* AITarget::s_first = nullptr;

AITarget::AITarget(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile), m_nextAITarget(s_first)
{
    s_first = this;
}

AITarget::~AITarget()
{
    UnlinkFromChain(s_first, this, &AITarget::m_nextAITarget);
}
