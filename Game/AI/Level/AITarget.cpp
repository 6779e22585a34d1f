#include "Game/AI/Level/AITarget.h"

const ClassInfo AITarget::s_classInfo = {&GameActor::s_classInfo};

AITarget* AITarget::s_first = nullptr;

AITarget::AITarget(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile), m_nextAITarget(s_first)
{
    s_first = this;
}

AITarget::~AITarget()
{
    for (AITarget** link = &s_first; *link; link = &(*link)->m_nextAITarget) {
        if (*link == this) {
            *link = m_nextAITarget;
            break;
        }
    }
}
