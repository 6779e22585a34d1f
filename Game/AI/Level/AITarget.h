#pragma once
// An actor the AIs may choose to fight (key "AITarget"): a game actor whose
// AI type ("KavanAIType") says who takes it (AIs of type 1 take AI targets
// of type 3, and type 3 those of type 1). Every AI target is in one
// program-wide list, newest first, from construction to destruction;
// searches skip targets of other levels. Declared here with its list, which
// the creatures' target choice walks; the level actors fill in the rest.
#include "Game/Actors/Base/GameActor.h"

class AITarget : public GameActor {
public:
    static const ClassInfo s_classInfo;

    AITarget(const char* name, const char* typeKey, const char* meshFile);
    ~AITarget() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    static AITarget* GetFirst() { return s_first; }
    AITarget* GetNext() const { return m_nextAITarget; }

private:
    AITarget* m_nextAITarget = nullptr;
    static AITarget* s_first;
};
