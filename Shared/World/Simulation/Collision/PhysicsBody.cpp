#include "Shared/World/Simulation/Collision/PhysicsBody.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(PhysicsBody, member))
const PropertyTableRow kBodyTable[] = {
    {"Friction", PropertyReader::kFloat, FIELD(friction), nullptr},
    {"Elasticity", PropertyReader::kFloat, FIELD(elasticity), nullptr},
    {"Mass", PropertyReader::kFloat, FIELD(mass), nullptr},
    {"Gravity", PropertyReader::kFloat, FIELD(gravity), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// The game's frame time (0 without a game).
float FrameTime()
{
    return g_game ? g_game->GetFrameTime() : 0.0f;
}

bool SameVector(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsFiniteVector(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float LargestComponent(const Vec3& v)
{
    return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
}

// Removes the tangential velocity and puts back what the friction `loss`
// leaves of its length.
void ApplyFriction(Vec3& velocity, const Vec3& tangential, float loss)
{
    float length = tangential.Length();
    if (!(length > 0.0f))
        return;
    velocity -= tangential;
    if (loss < length)
        velocity += tangential * ((length - loss) / length);
}

} // namespace

void PhysicsBody::SetMass(float m)
{
    if (m >= kImmovableMass) {
        mass = kImmovableMass;
        inverseMass = 0.0f;
    } else if (!(m > 0.0f)) {
        mass = 0.0f;
        inverseMass = kMasslessInverse;
    } else if (m >= 1.0f / kMasslessInverse) {
        mass = m;
        inverseMass = 1.0f / m;
    } else {
        // No body is lighter than a massless one: a smaller mass's inverse
        // (up to 8.5e37 at the smallest normal float, endless below it)
        // would turn a frame's force into an endless velocity.
        mass = 0.0f;
        inverseMass = kMasslessInverse;
    }
}

bool PhysicsBody::ReadProperty(PropertyReader& reader)
{
    // The readers refuse a stored value that is not finite; a body key
    // holding one is taken and left out, but an endless mass is an
    // immovable one (and less than nothing a massless one).
    if (float stored; reader.GetStoredFloat(&stored) && !std::isfinite(stored) && IsProperty(reader)) {
        if (std::isinf(stored) && reader.IsKey("Mass"))
            SetMass(stored > 0.0f ? stored : 0.0f);
        return true;
    }
    const PhysicsBody before = *this;
    if (!reader.ReadTableProperty(this, kBodyTable))
        return false;
    // A value that is no number (or an endless scale) would carry into every
    // step of the body and its actor's position: the key is taken, its value
    // left out. An endless mass is an immovable one.
    if (std::isnan(mass) || !std::isfinite(gravity) || !std::isfinite(friction) || !std::isfinite(elasticity)) {
        *this = before;
        return true;
    }
    if (reader.IsKey("Mass"))
        SetMass(mass == 0.0f ? kImmovableMass : mass < 0.0f ? 0.0f : mass);
    return true;
}

const PropertyTableRow* PhysicsBody::Table()
{
    return kBodyTable;
}

bool PhysicsBody::IsProperty(PropertyReader& reader)
{
    static const PropertyTableIndex index(kBodyTable);
    return reader.FindTableRow(index) != nullptr;
}

bool PhysicsBody::DiffersFromDefaults() const
{
    PhysicsBody fresh;
    return mass != fresh.mass || inverseMass != fresh.inverseMass || gravity != fresh.gravity ||
           maxSpeed != fresh.maxSpeed || friction != fresh.friction || elasticity != fresh.elasticity ||
           !SameVector(velocity, fresh.velocity) || !SameVector(force, fresh.force) ||
           !SameVector(lastForce, fresh.lastForce);
}

void PhysicsBody::Integrate(float dt)
{
    const Vec3 before = velocity;
    velocity += force * (dt * inverseMass);
    if (!IsFiniteVector(velocity) && IsFiniteVector(before)) {
        // A force too large for so light a body would leave the floats: the
        // body goes at its speed limit the way the force pushes.
        const float largest = LargestComponent(force);
        if (IsFiniteVector(force) && largest > 0.0f) {
            const Vec3 direction = force * (1.0f / largest);
            velocity = direction * (maxSpeed / direction.Length());
        } else {
            velocity = before;
        }
    }
    lastForce = force;
    force = Vec3{0.0f, 0.0f, 0.0f};
}

float PhysicsBody::RespondToSurface(const PhysicsBody* other, const Vec3& n, float frictionFactor,
                                    float elasticityFactor)
{
    float vn = Dot(velocity, n);
    Vec3 normalPart = n * vn;
    float fn = Dot(lastForce, n);
    float on = other ? Dot(other->velocity, n) : 0.0f;
    // Friction only while the last force pressed the body into the surface.
    if (fn < 0.0f && frictionFactor != 0.0f)
        ApplyFriction(velocity, velocity - normalPart,
                      -frictionFactor * fn * FrameTime() * inverseMass);
    if (vn < 0.0f)
        velocity -= normalPart * (1.0f + elasticityFactor);
    velocity += n * (elasticityFactor * on);
    return elasticityFactor;
}

float PhysicsBody::ResolveCollision(PhysicsBody& other, const Vec3& n, float frictionFactor, float elasticityFactor)
{
    if (mass <= 0.0f || other.inverseMass == 0.0f) {
        if (inverseMass == 0.0f)
            return 0.0f;
        RespondToSurface(&other, n, frictionFactor, elasticityFactor);
        return elasticityFactor;
    }
    if (inverseMass == 0.0f) {
        other.RespondToSurface(this, Vec3{-n.x, -n.y, -n.z}, frictionFactor, 1.0f);
        return 0.0f;
    }
    float e = Dot(velocity, n);
    float f = Dot(other.velocity, n);
    if (e >= 0.0f || f < e)
        return 0.0f;
    Vec3 tangential = velocity - n * e;
    Vec3 otherTangential = other.velocity - n * f;
    // A massless other makes the ratios infinite and zero: this body keeps
    // its normal speed and the other rebounds from it.
    const float infinity = std::numeric_limits<float>::infinity();
    float ratioThis = other.mass > 0.0f ? mass / other.mass : infinity;
    float ratioOther = other.mass / mass;
    float eAfter = e + 2.0f * (f - e) / (ratioThis + 1.0f);
    float fAfter = f - 2.0f * (f - e) / (ratioOther + 1.0f);
    velocity = tangential + n * (elasticityFactor * eAfter);
    other.velocity = otherTangential + n * fAfter;
    float result = eAfter < 0.0f ? -1.0f : elasticityFactor;
    if (frictionFactor != 0.0f) {
        float dt = FrameTime();
        // Both losses take the last force along the same n, so the other's
        // may be negative and lengthen its tangent.
        ApplyFriction(velocity, tangential, -frictionFactor * Dot(lastForce, n) * dt * inverseMass);
        ApplyFriction(other.velocity, otherTangential,
                      -frictionFactor * Dot(other.lastForce, n) * dt * other.inverseMass);
    }
    return result;
}

void PhysicsBody::ClampSpeed()
{
    float squared = velocity.LengthSquared();
    if (!(squared > maxSpeed * maxSpeed))
        return;
    float length = velocity.Length();
    if (!std::isfinite(length)) {
        // Above about 1.8e19 the square leaves the floats: the length of
        // the velocity scaled down first.
        const float largest = LargestComponent(velocity);
        length = largest * (velocity * (1.0f / largest)).Length();
    }
    velocity *= maxSpeed / length;
}
