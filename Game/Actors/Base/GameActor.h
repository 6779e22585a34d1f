#pragma once
// The base of every thinking or steerable game actor: AI settings, poison and
// fire, behaviours with one think step a frame, turning, steering and
// navigation routes. Declared here with its class record and the queries that
// the game's causes read; the game actor base fills in the rest.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class GameActor : public Actor {
public:
    static const ClassInfo s_classInfo;

    GameActor();
    GameActor(const char* name, const char* typeKey, const char* meshFile);
    ~GameActor() override;

    const ClassInfo* GetClassInfo() const override;

    // The name of the behaviour it runs; empty when it runs none.
    virtual const char* GetCurrentBehaviourName() const;
    // The id of its current action state; -1 when it has none.
    virtual int32_t GetCurrentStateId() const;
};

// The actor as a GameActor when its class is GameActor or derives from it.
inline GameActor* AsGameActor(Actor* actor) { return KindCast<GameActor>(actor); }
