#pragma once
// The base of every creature and soldier. Declared here with its class record; the creatures' AI
// fills it in.
#include "Game/Actors/Base/GameActor.h"

class EnemyAI : public GameActor {
public:
    static const ClassInfo s_classInfo;

    EnemyAI() = default;
    EnemyAI(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile) {}
    ~EnemyAI() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // A spiked mine was stuck into it; the soldier reacts.
    virtual void OnMineStuck() {}
};

inline EnemyAI* AsEnemyAI(Actor* actor) { return KindCast<EnemyAI>(actor); }
