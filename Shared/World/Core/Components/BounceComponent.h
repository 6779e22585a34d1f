#pragma once
// Lets an actor (a trampoline, a jump pad, a pusher) change the motion of
// the actors that touch or collide with it: two rules applied one after
// the other, each in a frame of three axes of its own, then an impulse.
// Read from the "BounceKind" family of keys; surface types carry one too.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;
class ContactRecord;

class BounceComponent {
public:
    WORLD_ALLOCATED_CLASS

    // One bounce rule ("BounceKind", or "BounceKind2" and the other keys
    // with the suffix "2").
    struct Rule {
        int32_t kind = 0;   // 0 off, 1 push, 2 velocity change, 3 impulse
        int32_t frame = 0;  // "BounceRelativeTo": 0 world, 1 own axes, 2 contact, 3 and 4 toward the other
        float adjust[3] = {1.0f, 1.0f, 1.0f};  // "BounceAdjustX"...: the velocity kept per axis
        float amount[3] = {0.0f, 0.0f, 0.0f};  // "BounceX"...
        float axisLimit[3] = {0.0f, 0.0f, 0.0f};  // "BounceMaxSpeedX"...: 0 none
        float limit = 0.0f;                      // "BounceMaxSpeed": 0 none
    };

    BounceComponent() = default;
    ~BounceComponent() = default;

    // ---- Members, in order ----
    Rule rule1;
    Rule rule2;
    uint32_t bouncees = 8;      // "Bouncees": categories bounced (players)
    int32_t impulseKind = 0;    // "BounceNK": 0 none
    float impulseValue = 0.0f;  // "BounceNP"
    float recharge = 0.0f;      // "Recharge", seconds
    float countdown = 0.0f;

    static const PropertyTableRow* Table();
    // Stores a key of its table; true when it was one.
    bool ReadProperty(PropertyReader& reader);
    // The name the actor's property reader uses for the same step.
    bool IsProperty(PropertyReader& reader) { return ReadProperty(reader); }
    static bool IsProperty(BounceComponent& record, PropertyReader& reader) { return record.ReadProperty(reader); }
    // Rule 1 on (a record with only rule 2 is not made).
    bool ShouldCreate() const { return rule1.kind != 0; }
    // Recharged.
    bool IsReady() const { return countdown <= 0.0f; }
    // The other actor's category is one that is bounced.
    bool Bounces(const Actor* other) const;
    // Lowers a positive recharge countdown, not below 0.
    void Countdown(float dt);

    // Both rules and the impulse on the other actor when it is bounced, not
    // held and movable; true then. Collide also restarts the recharge.
    bool Touch(Actor* bouncer, Actor* other, ContactRecord* contact);
    bool Collide(Actor* bouncer, Actor* other, ContactRecord* contact);

private:
    bool CanBounce(const Actor* other) const;
    void Bounce(Actor* bouncer, Actor* other, ContactRecord* contact);
    static void ApplyRule(const Rule& rule, Actor* bouncer, Actor* other, ContactRecord* contact);
};
