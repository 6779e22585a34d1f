/*
 * Changes the motion of an actor that touches or collides with a bouncing one. Touch and Collide
 * first filter the other actor by category, hold and movability; then Bounce runs rule1, rule2 and
 * the impulse in that order on the same physics body, so rule2 starts from the velocity rule1
 * left. Each rule splits that velocity over three axes from MakeFrame, alters the parts and puts
 * them together again. Neither entry point tests the countdown, so a caller that wants the
 * recharge respected asks IsReady first and runs Countdown over time.
 */
#include "Shared/World/Core/Components/BounceComponent.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

#define FIELD(member) int32_t(offsetof(BounceComponent, member))
#define RULE(rule, member) int32_t(offsetof(BounceComponent, rule) + offsetof(BounceComponent::Rule, member))
#define RULE_AT(rule, member, i) int32_t(RULE(rule, member) + (i) * sizeof(float))
// The suffix is pasted onto each key by literal concatenation, so one list serves both rules: with
// "2", "BounceKind" becomes "BounceKind2" and lands in rule2.
#define RULE_ROWS(rule, suffix)                                                                    \
    {"BounceKind" suffix, PropertyReader::kInt, RULE(rule, kind), nullptr},                        \
        {"BounceRelativeTo" suffix, PropertyReader::kInt, RULE(rule, frame), nullptr},             \
        {"BounceAdjustX" suffix, PropertyReader::kFloat, RULE_AT(rule, adjust, 0), nullptr},       \
        {"BounceAdjustY" suffix, PropertyReader::kFloat, RULE_AT(rule, adjust, 1), nullptr},       \
        {"BounceAdjustZ" suffix, PropertyReader::kFloat, RULE_AT(rule, adjust, 2), nullptr},       \
        {"BounceX" suffix, PropertyReader::kFloat, RULE_AT(rule, amount, 0), nullptr},             \
        {"BounceY" suffix, PropertyReader::kFloat, RULE_AT(rule, amount, 1), nullptr},             \
        {"BounceZ" suffix, PropertyReader::kFloat, RULE_AT(rule, amount, 2), nullptr},             \
        {"BounceMaxSpeed" suffix, PropertyReader::kFloat, RULE(rule, limit), nullptr},             \
        {"BounceMaxSpeedX" suffix, PropertyReader::kFloat, RULE_AT(rule, axisLimit, 0), nullptr},  \
        {"BounceMaxSpeedY" suffix, PropertyReader::kFloat, RULE_AT(rule, axisLimit, 1), nullptr},  \
        {"BounceMaxSpeedZ" suffix, PropertyReader::kFloat, RULE_AT(rule, axisLimit, 2), nullptr}
const PropertyTableRow kTable[] = {
    RULE_ROWS(rule1, ""),
    RULE_ROWS(rule2, "2"),
    {"Recharge", PropertyReader::kFloat, FIELD(recharge), nullptr},
    {"BounceNK", PropertyReader::kInt, FIELD(impulseKind), nullptr},
    {"BounceNP", PropertyReader::kFloat, FIELD(impulseValue), nullptr},
    {"Bouncees", PropertyReader::kInt, FIELD(bouncees), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef RULE_ROWS
#undef RULE_AT
#undef RULE
#undef FIELD

bool IsUsable(const Actor* other)
{
    // An inverse mass of 0 stands for an immovable body. ApplyRule relies on this test before it
    // dereferences physics.
    return other && !other->IsHeld() && other->physics && other->physics->inverseMass != 0.0f;
}

// The rule's axes A, B, C.
void MakeFrame(int32_t frame, Actor* bouncer, Actor* other, const ContactRecord* contact, Vec3 axes[3])
{
    const Vec3 zero{0.0f, 0.0f, 0.0f};
    // The axes stay zero for an unknown frame and for frame 2 without a contact. ApplyRule then
    // rebuilds the velocity from them, which gives zero whatever the amounts.
    axes[0] = axes[1] = axes[2] = zero;
    switch (frame) {
    case 0:
        axes[0] = Vec3{1.0f, 0.0f, 0.0f};
        axes[1] = Vec3{0.0f, 1.0f, 0.0f};
        axes[2] = Vec3{0.0f, 0.0f, 1.0f};
        return;
    case 1:
        axes[0] = bouncer->GetRightAxis();
        axes[1] = bouncer->GetUpAxis();
        axes[2] = bouncer->GetForwardAxis();
        return;
    case 2:
        if (!contact)
            return;
        axes[1] = contact->GetNormal();
        axes[2] = contact->GetSlideDirectionCopy() * -1.0f;
        Cross(axes[0], axes[1], axes[2]);
        return;
    case 3:
    case 4: {
        Vec3 c = other->position - bouncer->position;
        // Frame 4 drops the height difference, so C stays level even when the other actor is above
        // the bouncer.
        if (frame == 4)
            c.y = 0.0f;
        if (!c.TryNormalize())
            c = Vec3{0.0f, 0.0f, 1.0f};
        Vec3 a;
        Cross(a, Vec3{0.0f, 1.0f, 0.0f}, c);
        // The cross product vanishes when C is vertical, as with an actor straight above, so A
        // falls back to world X to keep the axes perpendicular.
        if (!a.TryNormalize())
            a = Vec3{1.0f, 0.0f, 0.0f};
        Vec3 b;
        Cross(b, c, a);
        axes[0] = a;
        axes[1] = b;
        axes[2] = c;
        return;
    }
    default:
        return;
    }
}

} // namespace

const PropertyTableRow* BounceComponent::Table()
{
    return kTable;
}

bool BounceComponent::ReadProperty(PropertyReader& reader)
{
    return reader.ReadTableProperty(this, kTable) != 0;
}

bool BounceComponent::Bounces(const Actor* other) const
{
    return other && (other->category & bouncees) != 0;
}

void BounceComponent::Countdown(float dt)
{
    if (countdown > 0.0f) {
        countdown -= dt;
        if (countdown < 0.0f)
            countdown = 0.0f;
    }
}

bool BounceComponent::CanBounce(const Actor* other) const
{
    return Bounces(other) && IsUsable(other);
}

bool BounceComponent::Touch(Actor* bouncer, Actor* other, ContactRecord* contact)
{
    if (!bouncer || !CanBounce(other))
        return false;
    Bounce(bouncer, other, contact);
    return true;
}

bool BounceComponent::Collide(Actor* bouncer, Actor* other, ContactRecord* contact)
{
    if (!bouncer || !CanBounce(other))
        return false;
    countdown = recharge;
    Bounce(bouncer, other, contact);
    return true;
}

void BounceComponent::Bounce(Actor* bouncer, Actor* other, ContactRecord* contact)
{
    ApplyRule(rule1, bouncer, other, contact);
    ApplyRule(rule2, bouncer, other, contact);
    if (impulseKind != 0)
        other->OnImpulse(impulseKind, impulseValue);
}

void BounceComponent::ApplyRule(const Rule& rule, Actor* bouncer, Actor* other, ContactRecord* contact)
{
    if (rule.kind == 0 || !IsUsable(other))
        return;
    Vec3 axes[3];
    MakeFrame(rule.frame, bouncer, other, contact, axes);
    PhysicsBody& body = *other->physics;
    float v[3];
    // Each part is the speed along one axis times its adjust: 1 keeps it, 0 removes it and -1
    // turns it round, so -6 along B becomes 6.
    for (int32_t i = 0; i < 3; ++i)
        v[i] = Dot(axes[i], body.velocity) * rule.adjust[i];

    // A push goes into motionRequest, scaled by the frame time, and changes the velocity only
    // through the adjust factors. Without a game the time is 0 and so is the push.
    if (rule.kind == 1) {
        float dt = g_game ? g_game->GetFrameTime() : 0.0f;
        other->motionRequest +=
            (axes[0] * rule.amount[0] + axes[1] * rule.amount[1] + axes[2] * rule.amount[2]) * dt;
    } else if (rule.kind == 2) {
        for (int32_t i = 0; i < 3; ++i)
            v[i] += rule.amount[i];
    } else if (rule.kind == 3 && body.mass > 0.0f) {
        // Heavier bodies gain less: an amount of 4 adds 8 at mass 50 and 2 at mass 200.
        for (int32_t i = 0; i < 3; ++i)
            v[i] += rule.amount[i] * (100.0f / body.mass);
    }

    // The limits come after the amounts, per axis first and then on the length, where scaling
    // keeps the direction: with limit 5, (6, 8, 0) has length 10 and becomes (3, 4, 0).
    if (rule.kind != 1) {
        for (int32_t i = 0; i < 3; ++i)
            if (rule.axisLimit[i] > 0.0f)
                v[i] = Clamp(v[i], -rule.axisLimit[i], rule.axisLimit[i]);
        float length = Sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (rule.limit > 0.0f && length > rule.limit) {
            float scale = rule.limit / length;
            for (float& component : v)
                component *= scale;
        }
    }
    body.velocity = axes[0] * v[0] + axes[1] * v[1] + axes[2] * v[2];
}

void DestroyActorRecord(BounceComponent* record)
{
    delete record;
}
