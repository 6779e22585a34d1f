#pragma once
// A spiked mine once placed: it sticks to what it hit and belongs to the
// player who placed it. Declared here with its class record and the
// operations the inventory and the "Stick" event call, which do nothing
// until the mines are built.
#include "Game/Actors/Base/GameActor.h"

class SpikedMineObject : public GameActor {
public:
    static const ClassInfo s_classInfo;

    SpikedMineObject(const char* name, const char* typeKey, const char* meshFile);
    ~SpikedMineObject() override;

    const ClassInfo* GetClassInfo() const override;

    // Stuck into the actor at the contact (null: the level's geometry).
    void SetStuckTo(Actor* actor);
    void SetOwner(Actor* owner);
    // Goes off (the oldest mine when more are placed than kept).
    void SetOff();
};

inline SpikedMineObject* AsSpikedMineObject(Actor* actor)
{
    return KindCast<SpikedMineObject>(actor);
}
