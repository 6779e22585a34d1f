// Where a particle is: formula-driven placement on a fixed or followed base,
// kinematic motion, the orientation of DIR and PARENTSALIGN particles and
// the placing of kinematic particles by actors and events.
#include <cmath>

#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleOrientation.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

constexpr float kFullTurn = 6.2831855f;

Vec3 Row(const Matrix& m, int32_t r)
{
    return Vec3{m.m[r][0], m.m[r][1], m.m[r][2]};
}

void SetRow(Matrix& m, int32_t r, const Vec3& v)
{
    m.m[r][0] = v.x;
    m.m[r][1] = v.y;
    m.m[r][2] = v.z;
}

// a then b.
Matrix Then(const Matrix& a, const Matrix& b)
{
    Matrix out;
    MatrixMultiply(out, b, a);
    return out;
}

// Brings an angle into the range from 0 up to, but not including, one full turn. fmod keeps the
// sign, so a negative remainder gets a turn added; a tiny one such as -1e-9 then rounds to the
// full turn itself, which the second test sends back to 0. Not-a-number also becomes 0.
float Wrap(float angle)
{
    float r = std::fmod(angle, kFullTurn);
    if (r < 0.0f)
        r += kFullTurn;
    if (r >= kFullTurn || !(r == r))
        r = 0.0f;
    return r;
}

// Rows side, up, forward and the translation from a direction.
void Orient(ParticleOrientation& o, const Vec3& forward, const Vec3& position)
{
    Vec3 axis;
    // Once a direction is known, the previous up row serves as reference, so roll carries over
    // from call to call. Before that, the world axis with the smallest share of forward is taken:
    // forward (0, 0, 1) picks y, which cannot be parallel to it.
    if (!o.m_noDirectionYet) {
        axis = Row(o.m_matrix, 1);
    } else {
        const float ax = std::fabs(forward.x), ay = std::fabs(forward.y), az = std::fabs(forward.z);
        if (ax < ay && ax < az)
            axis = Vec3{1.0f, 0.0f, 0.0f};
        else if (ay < az)
            axis = Vec3{0.0f, 1.0f, 0.0f};
        else
            axis = Vec3{0.0f, 0.0f, 1.0f};
    }
    Vec3 side;
    forward.Cross(axis, side);
    // A forward parallel to the reference leaves no side vector, so the rotation falls back to
    // identity. The direction still counts as known, and the next call takes its reference from
    // this matrix.
    if (!side.TryNormalize()) {
        o.m_matrix.SetIdentity();
    } else {
        Vec3 up;
        side.Cross(forward, up);
        o.m_matrix.SetIdentity();
        SetRow(o.m_matrix, 0, side);
        SetRow(o.m_matrix, 1, up);
        SetRow(o.m_matrix, 2, forward);
    }
    SetRow(o.m_matrix, 3, position);
    o.m_noDirectionYet = 0;
    o.m_lastDirection = forward;
}

} // namespace

// Slots 1 to 3 give the position and 4 to 6 the angles in degrees. With all six empty, m is left
// untouched, so the caller has to deal with that case.
void Particle::FormulaTransform(Matrix* m)
{
    const bool rotates = HasFormula(4) || HasFormula(5) || HasFormula(6);
    if (rotates) {
        Vec3 angles{0.0f, 0.0f, 0.0f};
        if (HasFormula(4))
            angles.x = EvaluateFormula(4) * kDegreesToRadians;
        if (HasFormula(5))
            angles.y = EvaluateFormula(5) * kDegreesToRadians;
        if (HasFormula(6)) {
            angles.z = EvaluateFormula(6) * kDegreesToRadians;
            m_roll = angles.z;
        }
        m->SetRotationXYZ(angles);
    }
    Vec3 p{0.0f, 0.0f, 0.0f};
    const bool moves = HasFormula(1) || HasFormula(2) || HasFormula(3);
    if (HasFormula(1))
        p.x = EvaluateFormula(1);
    if (HasFormula(2))
        p.y = EvaluateFormula(2);
    if (HasFormula(3))
        p.z = EvaluateFormula(3);
    if (rotates) {
        m->m[3][0] += p.x;
        m->m[3][1] += p.y;
        m->m[3][2] += p.z;
    } else if (moves) {
        m->SetIdentity();
        SetRow(*m, 3, p);
    }
}

// A false answer means m_transform was not written. Otherwise the formulas place the particle
// first and the saved transform of a counted definition is applied after them.
bool Particle::UpdateFormulaTransform()
{
    const ParticleDefinition& d = *m_definition;
    if (d.m_count > 0 && (m_flags & PF_COPY_MODE))
        return false;
    bool any = false;
    for (int32_t slot = 1; slot <= 6; ++slot)
        any = any || HasFormula(slot);
    if (!any) {
        m_transform.SetIdentity();
        return true;
    }
    FormulaTransform(&m_transform);
    if (d.m_count > 0 && m_savedTransform)
        m_transform = Then(m_transform, *m_savedTransform);
    return true;
}

namespace {

// The base of a particle: local transform, then spawn matrix, then (when
// asked) the parent at the first update.
void BuildBase(Particle& p, bool withParent)
{
    const ParticleDefinition& d = *p.m_definition;
    bool has = false;
    Matrix base;
    base.SetIdentity();
    if (d.HasFlag(PDF_LOCAL_TRANSFORM)) {
        base = d.m_localTransform;
        has = true;
    }
    if (p.m_flags & PF_HAS_SPAWN_MATRIX) {
        base = has ? Then(base, p.m_spawnMatrix) : p.m_spawnMatrix;
        has = true;
    }
    if (withParent && p.m_parent) {
        base = has ? Then(base, p.m_parent->m_transform) : p.m_parent->m_transform;
        has = true;
    }
    // Without any source the flag stays clear; ApplyBase then does nothing, and Integrate knows
    // that an attached particle has no start frame to take.
    if (has) {
        p.m_baseMatrix = base;
        p.m_flags |= PF_HAS_BASE_MATRIX;
    }
}

// valid tells whether m_transform already holds something for this frame. If not, the base
// replaces the stale matrix instead of being multiplied onto it.
void ApplyBase(Particle& p, bool* valid)
{
    if (!(p.m_flags & PF_HAS_BASE_MATRIX))
        return;
    if (*valid) {
        p.m_transform = Then(p.m_transform, p.m_baseMatrix);
    } else {
        p.m_transform = p.m_baseMatrix;
        *valid = true;
    }
}

} // namespace

// The parent's transform goes into the base, which is rebuilt only until PF_INITIALISED is set.
// After that the particle keeps the place its parent had then and no longer follows it.
void Particle::ComposeTransform(bool* valid)
{
    if (!(m_flags & PF_INITIALISED))
        BuildBase(*this, true);
    ApplyBase(*this, valid);
    if (!*valid)
        m_transform.SetIdentity();
}

// Here the parent is left out of the base and applied on each call instead, so the particle moves
// along with it. Putting it into the base as well would apply it twice.
void Particle::ComposeOnParent(bool* valid, const Matrix& parentTransform)
{
    if (!(m_flags & PF_INITIALISED))
        BuildBase(*this, false);
    ApplyBase(*this, valid);
    if (*valid) {
        m_transform = Then(m_transform, parentTransform);
    } else {
        m_transform = parentTransform;
        *valid = true;
    }
}

void Particle::ComposeOnAttachment(bool* valid)
{
    if (!(m_flags & PF_INITIALISED))
        BuildBase(*this, false);
    ApplyBase(*this, valid);
    // The attachment belongs to the root of the tree, so a nested particle climbs to it. A root
    // that is not an emitter has no m_attachment, and the cast below would be invalid.
    Particle* root = this;
    while (root->m_parent)
        root = root->m_parent;
    if (!root->IsEmitter())
        return;
    Matrix attach;
    Vec3 position{0.0f, 0.0f, 0.0f};
    auto& handle = static_cast<ParticleEmitter*>(root)->m_attachment;
    if (m_manager->GetAttachTransform(handle, &position, &attach)) {
        m_transform = *valid ? Then(m_transform, attach) : attach;
        *valid = true;
    } else if (handle.GetActor()) {
        // No full matrix was available but the actor exists, so the particle follows by position
        // alone and keeps its own rotation.
        if (!*valid) {
            m_transform.SetIdentity();
            *valid = true;
        }
        m_transform.m[3][0] += position.x;
        m_transform.m[3][1] += position.y;
        m_transform.m[3][2] += position.z;
    }
}

// Adds the whole drop since t = 0, not one frame's share: gravity -9.8 at t = 2 gives -19.6. The
// transform must therefore be rebuilt before each call, or the drops would add up.
void Particle::ApplyFormulaGravity(float t, bool* valid)
{
    const float drop = m_gravity * t * t * 0.5f;
    if (*valid) {
        m_transform.m[3][1] += drop;
    } else {
        m_transform.SetIdentity();
        m_transform.m[3][1] = drop;
        *valid = true;
    }
}

void Particle::Integrate(float t, const Matrix* attachTransform, const Vec3* attachPosition)
{
    const ParticleDefinition& d = *m_definition;
    const bool attached = attachTransform || attachPosition;
    if (!(m_flags & PF_START_FRAME_TAKEN)) {
        // Takes the start frame once: position, velocity, acceleration and angles move from local
        // values into the frame of the matrix. An attached particle uses its base alone, because
        // the attachment is applied at the end of this method; without a base its values are
        // already local.
        if (!(attached && !(m_flags & PF_HAS_BASE_MATRIX))) {
            Matrix s = attached ? m_baseMatrix : m_transform;
            m_position = Row(s, 3);
            SetRow(s, 3, Vec3{0.0f, 0.0f, 0.0f});
            Vec3 v;
            s.TransformVector(v, m_velocity);
            m_velocity = v;
            s.TransformVector(v, m_acceleration);
            m_acceleration = v;
            Vec3 euler;
            // Angles of 0.00001 or less are dropped as rounding noise. Added in, they would make
            // the axis count as turning below and rule out the cheaper matrix branches.
            s.ToEulerAngles(euler);
            if (std::fabs(euler.x) > 0.00001f)
                m_rotation.x += euler.x;
            if (std::fabs(euler.y) > 0.00001f)
                m_rotation.y += euler.y;
            if (std::fabs(euler.z) > 0.00001f)
                m_rotation.z += euler.z;
        }
        // A follower already gets its parent's or actor's movement through the attachment, so
        // adding the velocity as well would count it twice.
        if (d.HasFlag(PDF_INHERIT_VELOCITY) && !(m_flags & PF_FOLLOWS)) {
            if (m_parent) {
                if (m_parent->m_definition && m_parent->m_definition->HasFlag(PDF_KINEMATIC))
                    m_velocity += m_parent->m_velocity;
            } else if (Actor* actor = GetAttachedObject()) {
                m_velocity += m_manager->GetActorVelocity(actor);
            }
        }
        if (m_flags & PF_HAS_SPAWN_MATRIX)
            SetRow(m_spawnMatrix, 3, Vec3{0.0f, 0.0f, 0.0f});
    }

    // m_previousT is not advanced here; it has to move on between calls, or the same stretch of
    // time is integrated again.
    const float dt = t - m_previousT;
    if (m_gravity == 0.0f && d.m_drag == 0.0f && m_acceleration.x == 0.0f && m_acceleration.y == 0.0f
        && m_acceleration.z == 0.0f) {
        m_displacement = m_velocity * dt;
    } else {
        Vec3 a = m_acceleration + Vec3{0.0f, m_gravity, 0.0f};
        bool rest = false;
        // Drag works against the velocity and is divided by weight: drag 0.5, weight 2 and speed 8
        // slow the particle by 2 per unit of time.
        if (d.m_drag != 0.0f) {
            // A weightless particle under drag comes to rest in the step.
            if (m_weight > 0.0f)
                a += m_velocity * (-d.m_drag / m_weight);
            else
                rest = true;
        }
        if (rest) {
            m_displacement = Vec3{0.0f, 0.0f, 0.0f};
            m_velocity = Vec3{0.0f, 0.0f, 0.0f};
        } else {
            // The displacement uses the velocity from before the step. With velocity 10,
            // acceleration -9.8 and dt 0.1 it is 1 - 0.049 = 0.951, and the velocity then becomes
            // 9.02.
            m_displacement = m_velocity * dt + a * (0.5f * dt * dt);
            m_velocity += a * dt;
            // A negative m_maxSpeed means no limit.
            if (d.m_maxSpeed >= 0.0f && m_velocity.Length() > d.m_maxSpeed) {
                if (d.m_maxSpeed == 0.0f)
                    m_velocity = Vec3{0.0f, 0.0f, 0.0f};
                else
                    m_velocity.SetLength(d.m_maxSpeed);
            }
        }
    }
    // m_displacement must be final before this call, as no line of this method adds it to
    // m_position. The particle may be dead afterwards, and its rotation and transform are then
    // left alone.
    TestCollision(dt);
    if (!IsAlive())
        return;

    float* angle = &m_rotation.x;
    float* omega[3] = { &m_angularVelocityX, &m_angularVelocityY, &m_angularVelocityZ };
    const float* alpha = &d.m_angularAcceleration.x;
    const bool accelerates = d.HasFlag(PDF_HAS_ANGULAR_ACCELERATION);
    bool turns[3];
    for (int32_t axis = 0; axis < 3; ++axis) {
        // An axis that does not spin but has a standing angle still counts as turning, since the
        // matrix has to show that angle.
        turns[axis] = *omega[axis] != 0.0f || angle[axis] != 0.0f || (accelerates && alpha[axis] != 0.0f);
        if (!turns[axis])
            continue;
        float step = *omega[axis] * dt;
        if (accelerates) {
            step += 0.5f * alpha[axis] * dt * dt;
            *omega[axis] += alpha[axis] * dt;
            // The limit acts on the speed after this step's angle was worked out, so it is felt
            // from the next step on. A negative m_maxSpin means no limit.
            if (d.m_maxSpin >= 0.0f) {
                if (*omega[axis] > d.m_maxSpin)
                    *omega[axis] = d.m_maxSpin;
                else if (*omega[axis] < -d.m_maxSpin)
                    *omega[axis] = -d.m_maxSpin;
            }
        }
        angle[axis] = Wrap(angle[axis] + step);
    }
    if (turns[2] && !turns[0] && !turns[1]) {
        const float c = std::cos(m_rotation.z), s = std::sin(m_rotation.z);
        m_transform.SetIdentity();
        m_transform.m[0][0] = c, m_transform.m[0][1] = s;
        m_transform.m[1][0] = -s, m_transform.m[1][1] = c;
    } else if (!turns[0] && !turns[1] && !turns[2]) {
        // With no angle to apply, the spawn matrix is used whole, which keeps what three angles
        // cannot express, such as scale.
        if (!attached && (m_flags & PF_HAS_SPAWN_MATRIX))
            m_transform = m_spawnMatrix;
        else
            m_transform.SetIdentity();
    } else {
        m_transform.SetRotationXYZ(m_rotation);
    }
    if (d.m_alignment == kAlignScreen)
        m_roll = m_rotation.z;

    // The branches above overwrite the whole matrix, so the position goes in after them, and the
    // attachment last so that it carries rotation and position together.
    SetRow(m_transform, 3, m_position);
    if (attachTransform)
        m_transform = Then(m_transform, *attachTransform);
    else if (attachPosition) {
        m_transform.m[3][0] += attachPosition->x;
        m_transform.m[3][1] += attachPosition->y;
        m_transform.m[3][2] += attachPosition->z;
    }
    // Marks velocity and acceleration as already turned into the start frame; without it they
    // would be turned again on each update.
    m_flags |= PF_START_FRAME_TAKEN;
}

// Places a kinematic particle directly and leaves others unchanged. Velocity, acceleration and
// size are altered in place, so a second call compounds the turn and the scale.
void Particle::SetTransform(const Vec3& position, const Vec3& angles, float scale)
{
    const ParticleDefinition& d = *m_definition;
    if (!d.HasFlag(PDF_KINEMATIC))
        return;
    Matrix rotation;
    rotation.SetRotationXYZ(angles);
    m_transform = Then(d.m_localTransform, rotation);
    m_transform.ToEulerAngles(m_rotation);
    // The local offset is scaled too, but the position added below is not: offset 1, scale 2 and
    // position 10 end at 12. The angles were read beforehand, from the unscaled matrix.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 3; ++c)
            m_transform.m[r][c] *= scale;
    m_transform.m[3][0] += position.x;
    m_transform.m[3][1] += position.y;
    m_transform.m[3][2] += position.z;
    m_position = Row(m_transform, 3);
    m_previousPosition = m_position;

    const auto turn = [](Vec3& v, const Vec3& a) {
        // About z, x, then y.
        float c = std::cos(a.z), s = std::sin(a.z);
        float x = v.x * c - v.y * s, y = v.x * s + v.y * c;
        v.x = x, v.y = y;
        c = std::cos(a.x), s = std::sin(a.x);
        y = v.y * c - v.z * s;
        float z = v.y * s + v.z * c;
        v.y = y, v.z = z;
        c = std::cos(a.y), s = std::sin(a.y);
        z = v.z * c - v.x * s;
        x = v.z * s + v.x * c;
        v.z = z, v.x = x;
    };
    turn(m_acceleration, d.m_localRotation);
    turn(m_acceleration, angles);
    turn(m_velocity, d.m_localRotation);
    turn(m_velocity, angles);
    m_velocity *= scale;
    // BuildQuad multiplies x and y by z, so scaling z is enough for a quad; scaling all three
    // would enlarge it twice. A mesh uses them as separate axis scales.
    if (d.HasFlag(PDF_MESH)) {
        m_size.x *= scale;
        m_size.y *= scale;
    }
    m_size.z *= scale;
    // Position and vectors are final now. These flags stop the base from being built and the start
    // frame from being taken, either of which would transform them again.
    m_flags |= PF_INITIALISED | PF_START_FRAME_TAKEN;
    m_flags &= ~PF_HAS_SPAWN_MATRIX;
}

// Direct children get the same position, angles and scale as the emitter, not values relative to
// it; deeper levels are not reached.
void Particle::SetTransformWithChildren(const Vec3& position, const Vec3& angles, float scale)
{
    SetTransform(position, angles, scale);
    if (!IsEmitter())
        return;
    for (Particle* child = static_cast<ParticleEmitter*>(this)->m_firstChild; child; child = child->m_nextSibling)
        child->SetTransform(position, angles, scale);
}

// Faces the particle along its way from the sampled position to the present one. Standing still
// repeats the last direction, or gives identity before there was one. The sample itself is not
// moved on here.
void Particle::UpdateDirection()
{
    ParticleOrientation& o = *m_orientation;
    const Vec3 here = GetPosition();
    Vec3 forward = here - o.m_sampledPosition;
    if (!forward.TryNormalize()) {
        if (o.m_noDirectionYet) {
            o.m_matrix.SetIdentity();
            return;
        }
        forward = o.m_lastDirection;
    }
    Orient(o, forward, here);
}

// A parent's orientation is copied when it has one, else its transform. Without a parent the
// attached actor's direction of flight is used, and with neither the matrix stays as it was.
void Particle::InitParentsAlign()
{
    ParticleOrientation& o = *m_orientation;
    if (m_parent) {
        o.m_matrix = m_parent->m_orientation ? m_parent->m_orientation->m_matrix : m_parent->m_transform;
        return;
    }
    Actor* actor = GetAttachedObject();
    if (!actor)
        return;
    Vec3 forward = m_manager->GetActorVelocity(actor);
    if (!forward.TryNormalize()) {
        if (o.m_noDirectionYet) {
            o.m_matrix.SetIdentity();
            return;
        }
        forward = o.m_lastDirection;
    }
    const Matrix& world = actor->GetWorldMatrix();
    Orient(o, forward, Row(world, 3));
}

// Acceleration and gravity are cleared along with velocity, since either would set the particle
// moving again at the next Integrate. Without withSpin it goes on turning in place.
void Particle::StopMotion(bool withSpin)
{
    m_velocity = Vec3{0.0f, 0.0f, 0.0f};
    m_displacement = Vec3{0.0f, 0.0f, 0.0f};
    m_acceleration = Vec3{0.0f, 0.0f, 0.0f};
    m_gravity = 0.0f;
    if (withSpin) {
        m_angularVelocityX = m_angularVelocityY = m_angularVelocityZ = 0.0f;
    }
}
