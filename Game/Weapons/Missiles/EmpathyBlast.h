#pragma once
// The homing return blow of the empathy plate: a multiplayer player who
// holds the plate and is hurt by another living actor releases one. It
// starts above the hurt player, flies at the attacker's neck and deals the
// damage that was taken when it touches the attacker. Once its target is
// gone or dead it dies; its type's script links say what follows.
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class EmpathyBlast : public Actor {
public:
    static constexpr const char* kTypeFile = "$\\Data\\Actors\\Multiplayer\\EmpathyBlast\\EmpathyBlast.atr";
    static constexpr float kStartHeight = 1.5f;
    static constexpr float kStartDistance = 2.0f;

    EmpathyBlast(const char* name, const char* typeKey, const char* meshFile);

    void Update(float dt) override;
    bool OnTouched(Actor* other, ContactRecord* contact) override;
    bool ReadProperty(PropertyReader& reader) override;
    // Without a source (or a target to aim at) it destroys itself; else it
    // starts 2 units from above the source toward the target.
    void Initialise() override;

    // The creator's settings, before the blast is added to its level.
    void Aim(Actor* from, Actor* at, int32_t hotPoint, float amount);
    Actor* GetSource() const { return source.Get(); }
    Actor* GetTarget() const { return target.Get(); }

    float speed = 0.0f;  // "Speed", units a second
    float damage = 0.0f;
    ActorRef source;  // weak: either may go first
    ActorRef target;
    int32_t targetHotPoint = -1;
};

// The blast answers the actor root's class record: told apart by its class.
inline EmpathyBlast* AsEmpathyBlast(Actor* actor)
{
    return dynamic_cast<EmpathyBlast*>(actor);
}
