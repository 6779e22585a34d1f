#pragma once
// The base of every creature and soldier. Declared here with its class record; the creatures' AI
// fills it in.
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class EnemyAI : public GameActor {
public:
    static const ClassInfo s_classInfo;

    EnemyAI() = default;
    EnemyAI(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile) {}
    ~EnemyAI() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    // What the game's causes read: the alert level (0 calm to 3 hostile) and
    // the one before its last change, the marker or goto object it last
    // arrived at, and the actor it fights (null when none).
    int32_t GetAlertLevel() const { return m_alertLevel; }
    int32_t GetPreviousAlertLevel() const { return m_previousAlertLevel; }
    Actor* GetArrivedMarker() const { return m_arrivedMarker; }
    Actor* GetTarget() const { return m_target.Get(); }

protected:
    int32_t m_alertLevel = 0;
    int32_t m_previousAlertLevel = 0;
    Actor* m_arrivedMarker = nullptr;
    ActorRef m_target;
};

inline EnemyAI* AsEnemyAI(Actor* actor) { return KindCast<EnemyAI>(actor); }
