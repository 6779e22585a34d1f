// Particles that answer "Collided": the sweeps of kinematic and of
// transform-driven particles through the level's actors, the responses the
// collision events ask for, and the clearance test of a contact surface.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/Particle/Collision/ParticleCollisionContext.h"
#include "Shared/Particle/Collision/QuadraticFormula.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// Every sweep, for both kinds of particle, uses this same mask and option.
constexpr int32_t kCollidedCause = 1;
constexpr uint32_t kSweepMask = 0x8003;
constexpr uint32_t kSweepOption = 0x20;
// Contacts at fraction 0 with one actor after another would otherwise
// advance 0.001 of the step per sweep.
constexpr int32_t kMaxSweeps = 16;
constexpr int32_t kMaxTransformSweeps = 5;

bool IsZero(const Vec3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The normal part scaled by p, the tangential part by q.
Vec3 Split(const Vec3& v, const Vec3& n, float p, float q)
{
    // Needs n of unit length. With v (3, -4, 0), n (0, 1, 0), p -0.5 and q 0.9, the normal part
    // (0, -4, 0) turns into (0, 2, 0) and the result is (2.7, 2, 0).
    const Vec3 normal = n * Dot(v, n);
    return normal * p + (v - normal) * q;
}

Vec3 ContactPoint(const ContactRecord& c)
{
    // The hit's t is a fraction of the swept motion, not a distance or a time.
    return c.m_start + c.m_motion * c.m_hit.t;
}

bool EndedInCause(const Particle& p)
{
    return !p.IsAlive() || p.HasFlag(PF_FINISHING);
}

// Raises "Collided" with the particle marked as inside its cause.
void RaiseCollided(Particle& p, Level* level, ContactRecord& contact)
{
    // A nested call finds the flag already set and leaves it for the outer call to clear.
    const bool wasInside = p.HasFlag(PF_UPDATE_RUNNING);
    p.m_flags |= PF_UPDATE_RUNNING;
    p.GetDefinition()->m_links.FireCauseAtPoint(kCollidedCause, level, &p, &contact);
    if (!wasInside)
        p.m_flags &= ~PF_UPDATE_RUNNING;
}

} // namespace

// Moves the particle through its displacement, sweeping again after each contact with whatever
// motion the response left. Returns true if a sweep hit something, or if an event ended the
// particle.
bool Particle::TestCollision(float dt)
{
    const ParticleDefinition& d = *m_definition;
    Level* level = GetWorld();
    if ((m_flags & PF_FOLLOWS) || !d.HasFlag(PDF_HAS_COLLISION_LINKS) || !level) {
        m_position += m_displacement;
        return false;
    }
    ParticleCollisionContext& context = ParticleCollisionContext::Get();
    context.responsesSolved = 0;
    context.timeLeft = dt;
    Actor* ignored = GetOwnerActor();
    Actor* previouslyIgnored = nullptr;
    bool handled = false;
    bool result = false;
    for (int32_t sweeps = 0; !IsZero(m_displacement); ++sweeps) {
        if (sweeps == kMaxSweeps) {
            // The remaining motion is dropped because the addition after the loop would otherwise
            // carry the particle through it unswept.
            m_displacement = Vec3{0.0f, 0.0f, 0.0f};
            break;
        }
        ContactRecord contact;
        if (!level->CastRayEx(&contact, ignored, kSweepMask, m_position, m_displacement, d.m_radius * m_size.z,
                kSweepOption))
            break;
        result = true;
        const Vec3 keptPrevious = m_previousPosition;
        // Handlers see the contact point as the previous position; the real one comes back before
        // the next sweep.
        m_previousPosition = ContactPoint(contact);
        context.sweptParticle = this;
        ContactRecord* outerContact = level->currentContact;
        level->currentContact = &contact;
        m_manager->m_collisionNormal = contact.m_hit.normal;
        // Skipping the actor is the default. ApplyCollision clears the flag for a bounce of zero
        // or more, so that the same actor can be hit again.
        m_flags |= PF_SKIP_HIT_ACTOR;
        if (Actor* hit = contact.m_other) {
            handled = hit->OnParticleCollision(this, &contact);
            m_manager->m_collisionActor = hit;
        }
        m_flags &= ~PF_RESPONSE_APPLIED;
        if (handled)
            RaiseCollided(*this, level, contact);
        // No response was applied, so the particle passes through the contact.
        if (!(m_flags & PF_RESPONSE_APPLIED)) {
            if (contact.m_hit.t == 0.0f && contact.m_other == previouslyIgnored) {
                // Stuck against the actor it just left: it stops instead of jittering.
                m_velocity = Vec3{0.0f, 0.0f, 0.0f};
                m_displacement = Vec3{0.0f, 0.0f, 0.0f};
                m_angularVelocityX = m_angularVelocityY = m_angularVelocityZ = 0.0f;
            }
            // Steps just past the contact: at t 0.25 a displacement of 10 moves 2.51 and leaves
            // 7.49 for the next sweep.
            const float m = std::clamp(contact.m_hit.t + 0.001f, 0.0f, 1.0f);
            const Vec3 move = m_displacement * m;
            m_position += move;
            m_displacement -= move;
            // The time of this contact was not solved, so later responses in this step must take
            // the untimed branch of ResolveContact.
            context.timeLeft = -1.0f;
        }
        if (m_flags & PF_SKIP_HIT_ACTOR) {
            // Only the latest skipped actor is ignored; the one before it is remembered for the
            // stuck test above.
            previouslyIgnored = ignored;
            ignored = contact.m_other;
        }
        level->currentContact = outerContact;
        context.sweptParticle = nullptr;
        // A dead or finishing particle gets no further sweeps, and its remaining displacement is
        // not added.
        if (EndedInCause(*this))
            return true;
        m_manager->m_collisionActor = nullptr;
        m_previousPosition = keptPrevious;
    }
    m_position += m_displacement;
    return result;
}

// The transform has already placed the particle, so this sweeps from the previous position to the
// current one. Returns true only when an event ended the particle.
bool Particle::TestTransformCollision()
{
    const ParticleDefinition& d = *m_definition;
    Level* level = GetWorld();
    if (!d.HasFlag(PDF_HAS_COLLISION_LINKS) || !level)
        return false;
    Actor* ignored = GetOwnerActor();
    const Vec3 keptPrevious = m_previousPosition;
    bool handled = false;
    for (int32_t sweep = 0; sweep < kMaxTransformSweeps; ++sweep) {
        // Measured anew in each sweep, because the start has advanced to the last contact and a
        // response may have moved the particle.
        const Vec3 motion = GetPosition() - m_previousPosition;
        ContactRecord contact;
        // Without a contact the next sweep would be the same one.
        if (!level->CastRayEx(&contact, ignored, kSweepMask, m_previousPosition, motion, d.m_radius * m_size.z,
                kSweepOption))
            break;
        // Doubles as the start of the next sweep, which is why both ways out put the old value
        // back.
        m_previousPosition = ContactPoint(contact);
        ContactRecord* outerContact = level->currentContact;
        level->currentContact = &contact;
        m_manager->m_collisionNormal = contact.m_hit.normal;
        if (Actor* hit = contact.m_other)
            handled = hit->OnParticleCollision(this, &contact);
        m_flags &= ~PF_RESPONSE_APPLIED;
        if (handled)
            RaiseCollided(*this, level, contact);
        level->currentContact = outerContact;
        if (EndedInCause(*this)) {
            m_previousPosition = keptPrevious;
            return true;
        }
        ignored = contact.m_other;
    }
    m_previousPosition = keptPrevious;
    return false;
}

// The entry point for a response to a contact. Only the first response to a contact counts, until
// the sweep clears PF_RESPONSE_APPLIED again.
void Particle::ApplyCollision(const ContactRecord& contact, float bounce, float friction)
{
    if (m_flags & PF_RESPONSE_APPLIED)
        return;
    const ParticleCollisionContext& context = ParticleCollisionContext::Get();
    // Two responses were already solved in this step and the particle has hardly moved since, so a
    // third would only bounce it back. With no displacement left, the sweep loop ends.
    if (context.sweptParticle == this && contact.m_hit.t <= 0.001f && context.responsesSolved >= 2) {
        // Wedged between surfaces.
        m_velocity = Vec3{0.0f, 0.0f, 0.0f};
        m_displacement = Vec3{0.0f, 0.0f, 0.0f};
        m_angularVelocityX = m_angularVelocityY = m_angularVelocityZ = 0.0f;
        return;
    }
    m_flags |= PF_RESPONSE_APPLIED;
    if (bounce < 0.0f)
        m_flags |= PF_SKIP_HIT_ACTOR;
    else
        m_flags &= ~PF_SKIP_HIT_ACTOR;
    ResolveContact(contact, bounce, friction, context.timeLeft);
}

// Moves the particle to the contact, then turns its motion: the normal part is scaled by -b, the
// tangential part by f. With acceleration and time left it integrates the rest of the step again
// from the moment of contact.
void Particle::ResolveContact(const ContactRecord& contact, float b, float f, float timeLeft)
{
    ParticleCollisionContext& context = ParticleCollisionContext::Get();
    ++context.responsesSolved;
    const Vec3 n = contact.m_hit.normal;
    // A positive b stops 0.001 of the motion short of the surface, so the next sweep starts in
    // front of it; otherwise the particle ends just beyond.
    const float m = std::clamp(b > 0.0f ? contact.m_hit.t - 0.001f : contact.m_hit.t + 0.001f, 0.0f, 1.0f);
    const Vec3 move = m_displacement * m;
    m_position += move;

    // Outside its own TestCollision sweep, only the velocity is turned and the displacement stays
    // as it was.
    if (context.sweptParticle != this) {
        m_velocity = Split(m_velocity, n, -b, f);
    } else {
        const Vec3 a = m_acceleration + Vec3{0.0f, m_gravity, 0.0f};
        const float an = Dot(a, n);
        // A zero an would make the quadratic divide by zero, and a negative timeLeft means the
        // contact time is unknown.
        if ((!IsZero(m_acceleration) || m_gravity != 0.0f) && b != 1.0f && timeLeft >= 0.0f && an != 0.0f) {
            const float tau = timeLeft;
            // Takes the acceleration back out to get the velocity at the start of the remaining
            // time.
            const Vec3 vb = m_velocity - a * tau;
            float r1 = 0.0f;
            float r2 = 0.0f;
            // Solves 0.5·an·s² + (n·vb)·s = n·move, scaled by 100, for the contact time s. With an
            // -10, n·vb -5 and n·move -3.75, the roots are 0.5 and -1.5, so s is 0.5.
            if (!QuadraticFormula(50.0f * an, 100.0f * Dot(n, vb), -100.0f * Dot(n, move), &r1, &r2)) {
                LogPrintf("Bad values passed into QuadraticFormula by particle collision.\n");
                r1 = r2 = 0.0f;
            }
            float s;
            if (r1 < 0.0f)
                s = r2;
            else if (r2 < 0.0f)
                s = r1;
            else
                s = std::min(r1, r2);
            s = std::max(s, 0.0f);
            const float rest = tau - s;
            const Vec3 vs = Split(vb + a * s, n, -b, f);
            // Continuing that example with tau 1 and b 0.5: the speed along n turns from -10 to 5,
            // and the remaining 0.5 gives 2.5 - 1.25 = 1.25 away from the surface.
            m_displacement = vs * rest + a * (0.5f * rest * rest);
            // The acceleration cancels the rebound within this step, so the particle comes to rest
            // here.
            if (Dot(m_displacement, n) <= 0.0f) {
                m_displacement = Vec3{0.0f, 0.0f, 0.0f};
                StopMotion(true);
                return;
            }
            m_velocity = vs + a * rest;
            context.timeLeft = rest;
        } else {
            const Vec3 remaining = m_displacement - move;
            // Remainders shorter than 0.01 are dropped, which ends the sweeps instead of spending
            // them on tiny moves.
            m_displacement = remaining.LengthSquared() < 0.0001f ? Vec3{0.0f, 0.0f, 0.0f} : Split(remaining, n, -b, f);
            m_velocity = Split(m_velocity, n, -b, f);
            context.timeLeft = -1.0f;
        }
    }

    const float spin = std::fabs(b);
    m_angularVelocityX *= spin;
    m_angularVelocityY *= spin;
    m_angularVelocityZ *= spin;
    const auto slow = [](float v) { return v > -0.5f && v < 0.5f; };
    // A full bounce without friction (b and f both 1) loses no speed and is never stopped here,
    // however slow.
    if ((b < 1.0f || f < 1.0f) && slow(m_velocity.x) && slow(m_velocity.y) && slow(m_velocity.z))
        StopMotion(true);
}

// Returns true as soon as one of four points around the current contact has no surface just
// beneath it and none between it and the centre. Works only while a sweep has set the level's
// currentContact.
bool Particle::CheckClearance()
{
    Level* level = GetWorld();
    const ContactRecord* contact = level ? level->currentContact : nullptr;
    // Only a surface of an actor can carry anything.
    if (!contact || !contact->m_other)
        return false;
    Actor* surface = contact->m_other;
    const Vec3 n = contact->m_hit.normal;
    const Vec3 from = ContactPoint(*contact) + n * 0.01f;
    const float h = m_size.z * m_size.x * 0.5f;
    // Starts 0.01 above the surface and ends 0.01 below it.
    const Vec3 probe = n * -0.02f;
    const Vec3 d = contact->GetSlideDirection() * h;
    Vec3 e;
    // Picks a second direction by mirroring d in an axis where the normal is zero, which keeps it
    // in the surface plane if d lies there. On a floor with normal (0, 1, 0), (3, 0, 4) gives (-3,
    // 0, 4).
    if (n.y == 0.0f)
        e = Vec3{d.x, -d.y, d.z};
    else if (n.x == 0.0f)
        e = Vec3{-d.x, d.y, d.z};
    else if (n.z != 0.0f)
        d.Cross(n, e);
    else
        e = Vec3{d.x, d.y, -d.z};
    const Vec3 offsets[4] = { d, d * -1.0f, e, e * -1.0f };
    for (const Vec3& offset : offsets) {
        ContactRecord hit;
        if (!surface->RayTestShape(hit, from + offset, probe, 0.0f) && !surface->RayTestShape(hit, from, offset, 0.0f))
            return true;
    }
    return false;
}
