/*
 * Flies one rocket of a swarm along a straight steered path while its visible trail circles that
 * path. The base step steers and moves the rocket first; UpdateFlight then measures the distance
 * to one body point and either spirals the trail, closes in by halves or ends the flight in
 * Arrive. The launcher, reached through the weapon link that AcquireTarget fills, is what puts the
 * swarm away, so a lost target, a detached effect or an arrival ends the flight for the whole
 * swarm, not for this rocket alone.
 */
#include "Game/Weapons/Missiles/Rocket3Actor.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Components/DamageInfo.h"

const ClassInfo Rocket3Actor::s_classInfo = {&GameActor::s_classInfo};

Rocket3Actor::Rocket3Actor(const char* name, const char* typeKey, const char* meshFile)
    : Missile(name, typeKey, meshFile)
{
    m_speed = 1.0f;
}

Rocket3Actor::~Rocket3Actor() = default;

const ClassInfo* Rocket3Actor::GetClassInfo() const
{
    return &s_classInfo;
}

bool Rocket3Actor::ReadProperty(PropertyReader& reader)
{
    String* field = reader.IsKey("ExplosionName") ? &m_explosionName
        : reader.IsKey("BoreActorName")           ? &m_boreActorName
                                                  : nullptr;
    if (field) {
        String text;
        if (reader.GetString(text))
            *field = text;
        // A key that matched counts as handled even when its text could not be read; the field
        // then keeps its old value.
        return true;
    }
    return ReadMissileProperty(reader) || Actor::ReadProperty(reader);
}

RocketLauncher* Rocket3Actor::GetLauncher() const
{
    return AsRocketLauncher(m_weaponLink.Get());
}

void Rocket3Actor::PutSwarmAway()
{
    if (RocketLauncher* launcher = GetLauncher())
        launcher->ReleaseSwarm();
}

void Rocket3Actor::DetachEffect(Particle* particle)
{
    // Goes on to Actor's version and passes over Missile's, because the swarm has already been put
    // away here.
    PutSwarmAway();
    Actor::DetachEffect(particle);
}

void Rocket3Actor::OnLaunch()
{
    // The type has to be set before AcquireTarget, which looks for a held weapon of this type.
    m_weaponType = 8;
    m_flags |= kUnscaledTurn;
    m_yawTurnRate = 0.6f;
    AcquireTarget();
}

void Rocket3Actor::Arrive(Actor* target)
{
    RocketLauncher* launcher = GetLauncher();
    if (launcher)
        launcher->DropLock();
    // The damage is exactly the health left, so 80 left gives 80; a target already at zero is not
    // hit again.
    if (target->GetHealth() > 0.0f) {
        DamageInfo damage(target->GetHealth(), 0);
        damage.source = launcher;
        target->TakeDamage(damage, true);
    }
    if (HumanAI* human = KindCast<HumanAI>(target)) {
        if (Actor* holder = human->GetLinkListOwner())
            human->RemoveLinksWith(holder);
        KavanGame* game = KavanGame::Get();
        // With option 4 on, state 120 is requested, otherwise 121, and only if the human has an
        // animation for it.
        const int32_t death = game && game->IsOption4On() ? kSwarmBoreDeath : kStealthDeath;
        if (human->FindModeAnimation(death))
            human->RequestState(death);
    }
    PutSwarmAway();
}

void Rocket3Actor::UpdateFlight(float dt)
{
    Actor* target = GetTarget();
    if (!target || target->deletePending || !target->IsAlive()) {
        PutSwarmAway();
        return;
    }
    Vec3 point;
    if (!HotPointPosition(target, m_hotPoint, point))
        return;
    const float d = (point - position).Length();
    // Zero means not measured yet, so the distance and one of the four patterns are fixed on the
    // first step that finds the point.
    if (m_startDistance == 0.0f) {
        m_startDistance = d;
        m_spiralPattern = uint8_t(Random() & 3);
    }
    // Being farther away than at the start also counts as arrival: a rocket that began 12 units
    // off and is now at 12.5 has missed, yet the target is still finished.
    if (d < kArrived || d > m_startDistance) {
        Arrive(target);
        return;
    }
    Particle* trail = GetTrail();
    // Halving starts from the trail, not the rocket, so the visible body does not jump off its
    // spiral. From 1.5 units the gap goes 0.75, 0.375, 0.19, 0.09, and the next update arrives.
    // The flag keeps the base step from moving the rocket as well.
    if (d < kClosingIn) {
        const Vec3 from = trail ? trail->m_position : position;
        SetPosition((from + point) * 0.5f);
        if (trail)
            PlaceTrail(trail, position);
        m_flags |= kOwnFlight;
        return;
    }
    const float toTarget = (target->position - position).Length();
    // The factor meets 1 at five units, so the radius does not jump there; at 2.5 units it is 0.5
    // and a radius of 1.5 becomes 0.75.
    const float k = toTarget < kNarrowing ? 0.2f * toTarget : 1.0f;
    m_spiralPhase += dt;
    const float s = std::sin(m_spiralPhase);
    const float c = std::cos(m_spiralPhase);
    // The product is half the sine of the doubled phase, so this axis swings twice as fast and
    // half as wide as the other two.
    const float p = s * c;
    const float r = m_spiralRadius * k;
    const float phase = m_spiralPhase;
    switch (m_spiralPattern) {
    case 0:
        m_spiralOffset = Vec3 {s, p, c} * r;
        m_spiralOffset.RotateXYZ(Vec3 {-phase, -phase, -phase});
        break;
    case 1:
        m_spiralOffset = Vec3 {c, s, p} * r;
        m_spiralOffset.RotateXYZ(Vec3 {-phase, -phase, -phase});
        break;
    case 2:
        m_spiralOffset = Vec3 {p, c, s} * r;
        m_spiralOffset.RotateXYZ(Vec3 {phase, phase, phase});
        break;
    default:
        m_spiralOffset = Vec3 {s, c, p} * r;
        m_spiralOffset.RotateXYZ(Vec3 {phase, phase, phase});
        break;
    }
    // Height is held to half a unit either way after the rotation. The offset goes to the trail
    // only; the rocket's own position stays on the steered path.
    m_spiralOffset.y = std::fmax(-0.5f, std::fmin(0.5f, m_spiralOffset.y));
    if (trail)
        PlaceTrail(trail, position + m_spiralOffset);
}
