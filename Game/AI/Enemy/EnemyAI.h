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

    // A spiked mine was stuck into it; the soldier reacts.
    virtual void OnMineStuck() {}

    // Offers a noise the AI can hear at a point to the level's AI (the
    // player's footsteps and landings are 30 loud). Heard by nobody until
    // the creatures' AI listens.
    static void BroadcastNoise(Actor* source, const Vec3& point, int32_t loudness);

    // What the game's causes read: the alert level (0 calm to 3 hostile) and
    // the one before its last change, the marker or goto object it last
    // arrived at; the actor it fights is the game actor's target.
    int32_t GetAlertLevel() const { return m_alertLevel; }
    int32_t GetPreviousAlertLevel() const { return m_previousAlertLevel; }
    Actor* GetArrivedMarker() const { return m_arrivedMarker; }

protected:
    int32_t m_alertLevel = 0;
    int32_t m_previousAlertLevel = 0;
    Actor* m_arrivedMarker = nullptr;
};

inline EnemyAI* AsEnemyAI(Actor* actor) { return KindCast<EnemyAI>(actor); }
