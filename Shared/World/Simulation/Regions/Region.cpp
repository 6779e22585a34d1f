/*
 * Makes an invisible, non-colliding volume act on actors with gravity changes, buoyancy, drag,
 * force fields, damage and impulses. Properties are read into m_data first, because Initialise
 * completes them while building the shape from the scale, and FollowPath looks at PathEffect to
 * decide whether a path moves the region or shapes its field. ContainsPoint also asks the
 * registered sub-regions. ApplyFields handles one actor per call and does not test whether it is
 * inside; results go to the target's body, its motion request and the caller's gravity vector.
 */
#include "Shared/World/Simulation/Regions/Region.h"

#include <algorithm>
#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

const ClassInfo Region::s_classInfo = {&Actor::s_classInfo};

#define FIELD(member) int32_t(offsetof(Region::Data, member))
// The member's name becomes the key text, so renaming a member of Data changes the key that data
// files must use. The offset carries no type: the reader type in a row has to fit the member it
// points at.
#define ROW(member, type) {#member, PropertyReader::type, FIELD(member), nullptr}
const PropertyTableRow Region::s_properties[] = {
    ROW(Drag, kFloat),
    ROW(r_nk, kInt),
    ROW(r_np, kFloat),
    ROW(r_at, kInt),
    ROW(r_tt, kBool),
    ROW(GravityFactorX, kFloat),
    ROW(GravityFactorY, kFloat),
    ROW(GravityFactorZ, kFloat),
    ROW(AddGravityX, kFloat),
    ROW(AddGravityY, kFloat),
    ROW(AddGravityZ, kFloat),
    ROW(PointEffect, kByte),
    ROW(PointField, kFloat),
    ROW(PointRamp, kFloat),
    ROW(LinearEffect, kByte),
    ROW(LinearIsRelative, kBoolByte),
    ROW(LinearFieldX, kFloat),
    ROW(LinearFieldY, kFloat),
    ROW(LinearFieldZ, kFloat),
    ROW(AxialEffect, kByte),
    ROW(AxialIsRelative, kBoolByte),
    ROW(AxialFieldX, kFloat),
    ROW(AxialFieldY, kFloat),
    ROW(AxialFieldZ, kFloat),
    ROW(AxialRampX, kFloat),
    ROW(AxialRampY, kFloat),
    ROW(AxialRampZ, kFloat),
    ROW(PlanarEffect, kByte),
    ROW(PlanarIsRelative, kBoolByte),
    ROW(PlanarFieldX, kFloat),
    ROW(PlanarFieldY, kFloat),
    ROW(PlanarFieldZ, kFloat),
    ROW(PlanarRampX, kFloat),
    ROW(PlanarRampY, kFloat),
    ROW(PlanarRampZ, kFloat),
    ROW(CircularEffect, kByte),
    ROW(CircularIsRelative, kBoolByte),
    ROW(CircularFieldX, kFloat),
    ROW(CircularFieldY, kFloat),
    ROW(CircularFieldZ, kFloat),
    ROW(CircularRampX, kFloat),
    ROW(CircularRampY, kFloat),
    ROW(CircularRampZ, kFloat),
    ROW(PathEffect, kByte),
    ROW(PathField, kFloat),
    ROW(PathRamp, kFloat),
    ROW(PathInField, kFloat),
    ROW(PathInRamp, kFloat),
    ROW(PathInIsH, kBool),
    {},
};
#undef ROW
#undef FIELD

namespace {

// AddGravity values count in this unit: AddGravityY = -1 adds -9.8 to the y of gravity.
constexpr float kGravityUnit = 9.8f;
// Applied to the two force modes only: a field of 2 adds 200 to the body's force, while
// displacements and velocities are taken as given.
constexpr float kForceScale = 100.0f;
// Bodies of this mass or more count as immovable and get no gravity change, drag or field.
constexpr float kInfiniteMass = 1e30f;

// +1 for zero, as the planar field's sides have it.
float Sign(float x)
{
    return x < 0.0f ? -1.0f : 1.0f;
}

// v with its component `axis` (0 x, 1 y, 2 z) removed.
Vec3 WithoutAxis(Vec3 v, int axis)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = 0.0f;
    return v;
}

// Returns a reference, so the planar field can write a component through it as well as read one.
float& Component(Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float LengthOf(const Vec3& v)
{
    return Sqrt(v.LengthSquared());
}

} // namespace

Region::Region(const char* newName, const char* newTypeKey, const char* newMeshFile, Shape regionShape)
    : Actor(newName, newTypeKey, newMeshFile), shape(regionShape)
{
    CommonSetup();
}

Region::~Region()
{
    m_registeredA.Clear();
    m_registeredB.Clear();
}

const ClassInfo* Region::GetClassInfo() const
{
    return &s_classInfo;
}

// Sets the volume category that RegisterActor demands of a sub-region. Runs in the constructor and
// again in Initialise.
void Region::CommonSetup()
{
    SetVisible(false);
    category |= kCategoryVolume;
    SetCollidable(false);
}

// The region's own table goes first; only keys it refuses reach the actor.
bool Region::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_data, s_properties))
        return true;
    return Actor::ReadProperty(reader);
}

void Region::Initialise()
{
    // The shape is made once: afterwards the scale is 1.
    const bool shaped = (behaviourFlags & kBehaviourInitialised) != 0;
    // The flag was read before this call, so what the base class does to it here cannot make a
    // first run look like a repeated one.
    Actor::Initialise();
    if (shaped)
        return;
    // Puts visibility, category and collision back to a region's values, whatever was changed
    // since construction.
    CommonSetup();
    collideMask = 0;
    touchMask = 0;
    // ApplyFields ANDs this mask with the actor's category, so a mask of 0 would let no actor
    // through; bit 0 is the default.
    if (m_data.r_at == 0)
        m_data.r_at = 1;

    // The scale gives the size of the shape and is then taken back to 1.
    const Vec3 size = scale;
    switch (shape) {
    case kSphere: {
        float largest = std::max(size.x, std::max(size.y, size.z));
        bool round = size.x == size.y && size.y == size.z;
        // Half the largest extent: a scale of (2, 4, 2) gives radius 2 and, being uneven, an
        // ellipsoid with half axes 1, 2 and 1. An even scale gets the radius alone.
        SetBoundingRadius(largest * 0.5f, round);
        if (!round && collisionShapes)
            collisionShapes->AddEllipsoid(size * 0.5f);
        break;
    }
    case kBox:
    case kSplit:
        SetBoundingRadius(0.0f, false);
        if (collisionShapes)
            collisionShapes->AddBox(size);
        break;
    case kCylinder:
        SetBoundingRadius(0.0f, false);
        if (collisionShapes)
            collisionShapes->AddCylinder(size);
        break;
    }
    ResetScale();
    SetCollidable(false);
}

void Region::FollowPath(Path* path)
{
    // Without a path effect the region moves along the path like any actor. With one it stays off
    // the path, and the path only gives its field a direction.
    if (m_data.PathEffect == 0) {
        Actor::FollowPath(path);
        return;
    }
    m_fieldPath = path;
    SetPath(nullptr);
    SetPathFollower(nullptr);
    // ApplyPathField evaluates the spline with a fraction of the axis as time, which needs these
    // projected times. They are stored in the path's own spline, so whatever else uses that path
    // sees them too.
    if (path)
        path->GetSpline().ProjectTimesOnAxis();
}

// ---- Sub-regions ----

Region* Region::GetOwnerRegion() const
{
    return KindCast<Region>(m_ownerRegion.Get());
}

Region* Region::GetTopRegion()
{
    Region* top = this;
    // The lists never close a circle, so the chain ends.
    while (Region* owner = top->GetOwnerRegion())
        top = owner;
    return top;
}

// Searches both lists and, recursively, the lists of each sub-region. References to destroyed
// actors are skipped, and the region does not count as holding itself.
bool Region::Holds(const Actor* region)
{
    for (List<ActorRef>* list : {&m_registeredA, &m_registeredB})
        for (ActorRef& ref : *list) {
            Actor* sub = ref.Get();
            if (!sub)
                continue;
            if (sub == region)
                return true;
            if (Region* subRegion = KindCast<Region>(sub))
                if (subRegion->Holds(region))
                    return true;
        }
    return false;
}

// Returns 1 when the actor was registered, 0 when refused. If A holds B and B holds C, then C
// refuses A, since A.Holds(C) finds C through B. Duplicates are not looked for.
int32_t Region::RegisterActor(Actor* actor, int32_t first)
{
    if (!actor || !(actor->category & kCategoryVolume) || actor == this)
        return 0;
    // Registering a region that holds this one would make the point test
    // ask itself for ever.
    if (Region* sub = KindCast<Region>(actor))
        if (sub->Holds(this))
            return 0;
    // One owner is kept per region: registering it with a second region replaces the owner, though
    // the first one's list still holds it.
    if (Region* sub = KindCast<Region>(actor))
        sub->m_ownerRegion.Set(this);
    (first ? m_registeredA : m_registeredB).PushBack(ActorRef(actor));
    return 1;
}

// A region that is off answers 0 without asking its sub-regions. Otherwise one sub-region that
// contains the point is enough, and the region's own shapes are tested last.
int32_t Region::ContainsPoint(const Vec3& point)
{
    if (!on)
        return 0;
    for (List<ActorRef>* list : {&m_registeredB, &m_registeredA})
        for (ActorRef& ref : *list) {
            Actor* sub = ref.Get();
            if (!sub)
                continue;
            if (Region* subRegion = KindCast<Region>(sub)) {
                if (int32_t answer = subRegion->ContainsPoint(point))
                    return answer;
            } else if (sub->on && sub->IsPointInsideDeep(point)) {
                return 1;
            }
        }
    if (!collisionShapes)
        return 0;
    // The shapes are kept in the region's space, so the world point is converted before the test.
    Vec3 local;
    WorldToLocalPoint(local, point);
    return collisionShapes->ContainsPoint(local) ? 1 : 0;
}

// ---- Fluids ----

float Region::GetFluidDrag(const Actor* actor)
{
    // The fluid's volume serves as the drag factor. An actor without fluid gets 0, which cancels
    // both the drag and the kDragForce fields for it.
    return actor && actor->fluid ? actor->fluid->volume : 0.0f;
}

// The first actor in list order with a positive fluid density wins; null entries are skipped.
Actor* Region::FindFluidActor(const PtrVector<Actor>& actors)
{
    for (size_t i = 0; i < actors.Count(); ++i)
        if (actors[i] && actors[i]->fluid && actors[i]->fluid->density > 0.0f)
            return actors[i];
    return nullptr;
}

// ---- The fields ----

void Region::ApplyMode(uint8_t mode, Actor* target, const Vec3& field, float dt)
{
    // The target must have a body, which ApplyFields has checked before it calls. Forces and
    // displacements of several fields add up, but kSetVelocity overwrites, so the last such field
    // decides.
    PhysicsBody* body = target->physics;
    switch (mode) {
    case kForce:
        body->force += field * kForceScale;
        break;
    case kDragForce:
        body->force += field * (GetFluidDrag(target) * m_data.Drag) * kForceScale;
        break;
    case kDisplace:
        // The field is a speed here: 3 over a dt of 0.02 asks for a move of 0.06.
        target->motionRequest += field * dt;
        break;
    case kSetVelocity:
        body->velocity = field;
        break;
    default:
        break;
    }
}

// Projects the target on the straight line between the path's end nodes, takes the curve's
// direction at that fraction and adds an optional pull towards the curve. Needs m_fieldPath and a
// body, both checked by ApplyFields.
void Region::ApplyPathField(Actor* target, float dt)
{
    const PathSpline& spline = m_fieldPath->GetSpline();
    if (spline.GetNodeCount() == 0)
        return;
    const Vec3 a0 = spline.GetNode(0)->position;
    const Vec3 a1 = spline.GetNode(spline.GetLastNodeIndex())->position;
    const Vec3 axis = a1 - a0;
    const float axisLength = LengthOf(axis);
    // Ends that coincide give the field no direction.
    if (!(axisLength >= 1e-6f))
        return;
    const float inv = 1.0f / axisLength;
    const Vec3 p = target->position;
    // With ends 10 apart and the target 4 along the axis, s is 4 and u 0.4. Past the end, at s =
    // 12, u stays at 1 but the ramp below still grows with 12.
    const float s = Dot(p - a0, axis) * inv;
    const float u = Clamp(s * inv, 0.0f, 1.0f);
    // Size and sign are kept apart so that the ramp works on the size: PathField -3 with PathRamp
    // 0.5 at s = 4 gives 5, applied against the path's direction.
    const float m = std::max(0.0f, Fabs(m_data.PathField) + std::max(s, 0.0f) * m_data.PathRamp);
    const Vec3 direction = spline.GetDirection(u);
    Vec3 along = direction * (m * Sign(m_data.PathField));

    Vec3 inward{0.0f, 0.0f, 0.0f};
    if (m_data.PathInField != 0.0f || m_data.PathInRamp != 0.0f) {
        Vec3 q;
        // The pull aims at the curve's point for the same fraction u, which need not be the
        // nearest one.
        m_fieldPath->Evaluate(u, q);
        Vec3 d = q - p;
        if (m_data.PathInIsH)
            d.y = 0.0f;
        const float length = LengthOf(d);
        // Too close to the curve the offset has no usable direction, and the division by length
        // below would blow up.
        if (length >= 0.0001f) {
            inward = d * (std::max(Fabs(m_data.PathInField) + length * m_data.PathInRamp, 0.0f) / length);
            const float alongLength = LengthOf(along);
            // Keeps the pull from braking the travel by removing its part against along: with
            // along (2, 0, 0), an inward of (-3, 4, 0) becomes (0, 4, 0).
            if (Dot(inward, along) < 0.0f && alongLength > 0.0f) {
                const Vec3 unit = along / alongLength;
                inward -= unit * Dot(inward, unit);
            }
            // The sign comes last, so the test above sees the pull towards the curve; a negative
            // PathInField then turns the remainder away from it.
            inward *= Sign(m_data.PathInField);
        }
    }

    PhysicsBody* body = target->physics;
    switch (m_data.PathEffect) {
    case kForce:
        body->force += (along + inward) * kForceScale;
        break;
    case kDragForce: {
        const float k = GetFluidDrag(target) * m_data.Drag;
        body->force += (along * k + inward * k) * kForceScale;
        break;
    }
    case kDisplace:
        target->motionRequest += (along + inward) * dt;
        break;
    case kSetVelocity:
        body->velocity = along;
        body->velocity += inward;
        break;
    default:
        break;
    }
}

// Changes gravity in place for the caller. The weight scales buoyancy alone; drag and fields
// ignore it. The result is 1 in every case, also for an actor that the mask filters out.
int32_t Region::ApplyFields(Actor* actor, float dt, Vec3& gravity, float weight)
{
    if (!actor || !(actor->category & uint32_t(m_data.r_at)))
        return 1;
    // With r_tt set the actor only has to pass the filter; fields, damage and impulse then act on
    // the region itself.
    Actor* target = m_data.r_tt ? static_cast<Actor*>(this) : actor;
    PhysicsBody* body = target->physics;

    if (body && body->mass > 0.0f && body->mass < kInfiniteMass) {
        const float mass = body->mass;
        // Gravity.
        if (body->gravity != 0.0f) {
            // Factors first, then the addition: gravity y of -9.8 with factor 0.5 and AddGravityY
            // 1 becomes -4.9 + 9.8 = 4.9.
            gravity = Vec3{gravity.x * m_data.GravityFactorX, gravity.y * m_data.GravityFactorY,
                           gravity.z * m_data.GravityFactorZ} +
                      Vec3{m_data.AddGravityX, m_data.AddGravityY, m_data.AddGravityZ} * kGravityUnit;
        }
        // Buoyancy replaces gravity for this frame.
        const float regionDensity = GetFluidDensity();
        const float targetDensity = target->GetFluidDensity();
        if (regionDensity > 0.0f && targetDensity > 0.0f) {
            // Mass 2 and density 500 in a region of density 1000 give k = -2, so gravity of -9.8
            // becomes an upward force of 19.6 times the weight. A denser target gets a positive k
            // and sinks with reduced force.
            const float k = -mass * (regionDensity - targetDensity) / targetDensity;
            body->force += gravity * (k * weight);
            gravity = Vec3{0.0f, 0.0f, 0.0f};
        }
        // Drag, never past a standstill.
        const float drag = GetFluidDrag(target);
        const float speed = LengthOf(body->velocity);
        // The lower bound on speed also keeps the division by speed below away from zero.
        if (m_data.Drag > 0.0f && drag > 0.0f && speed >= 0.01f) {
            // A long frame brakes no more than one of 1/60 s would.
            const float t = std::min(dt, 1.0f / 60.0f);
            // The share of velocity lost: with Drag and drag 1, speed 6, mass 2 and t 1/60 it is
            // 0.5. The clamp at 1 stops the body instead of reversing it.
            const float f = Clamp(10.0f * m_data.Drag * drag * speed * speed / mass / speed * t, 0.0f, 1.0f);
            body->velocity *= 1.0f - f;
        }

        // Computed once for all fields, which is sound because the modes write force, velocity or
        // motion request and leave the position alone.
        const Vec3 local = [&] {
            Vec3 out;
            WorldToLocalPoint(out, target->position);
            return out;
        }();
        const Vec3 offset = target->position - position;
        const Vec3 axes[3] = {GetRightAxis(), GetUpAxis(), GetForwardAxis()};
        const Vec3 worldAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
        auto toWorld = [&axes](const Vec3& v) { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; };

        // Each field is applied before the next one is computed.
        if (m_data.LinearEffect) {
            Vec3 f{m_data.LinearFieldX, m_data.LinearFieldY, m_data.LinearFieldZ};
            if (m_data.LinearIsRelative)
                f = toWorld(f);
            ApplyMode(m_data.LinearEffect, target, f, dt);
        }
        if (m_data.PointEffect) {
            Vec3 f{0.0f, 0.0f, 0.0f};
            const float d = LengthOf(local);
            if (d > 0.0f) {
                // A negative ramp fades the field with distance: PointField 3 and PointRamp -0.5
                // give 1 at distance 4 and nothing from 6 on, where max stops the field from
                // changing sign.
                const float m = std::max(0.0f, Fabs(m_data.PointField) + d * m_data.PointRamp);
                f = local * (-Sign(m_data.PointField) * m / d);
            }
            ApplyMode(m_data.PointEffect, target, f, dt);
        }
        if (m_data.AxialEffect) {
            const Vec3 r = m_data.AxialIsRelative ? local : offset;
            const float fields[3] = {m_data.AxialFieldX, m_data.AxialFieldY, m_data.AxialFieldZ};
            const float ramps[3] = {m_data.AxialRampX, m_data.AxialRampY, m_data.AxialRampZ};
            Vec3 f{0.0f, 0.0f, 0.0f};
            for (int a = 0; a < 3; ++a) {
                const Vec3 ra = WithoutAxis(r, a);
                const float length = LengthOf(ra);
                // On the axis itself there is no direction away from it, so this axis adds
                // nothing.
                if (length == 0.0f)
                    continue;
                const float m = std::max(0.0f, Fabs(fields[a]) + length * ramps[a]);
                f += ra * (-Sign(fields[a]) * m / length);
            }
            ApplyMode(m_data.AxialEffect, target, f, dt);
        }
        if (m_data.PlanarEffect) {
            Vec3 r = m_data.PlanarIsRelative ? local : offset;
            const float fields[3] = {m_data.PlanarFieldX, m_data.PlanarFieldY, m_data.PlanarFieldZ};
            const float ramps[3] = {m_data.PlanarRampX, m_data.PlanarRampY, m_data.PlanarRampZ};
            Vec3 f{0.0f, 0.0f, 0.0f};
            for (int a = 0; a < 3; ++a) {
                const float side = Component(r, a);
                const float m = std::max(0.0f, Fabs(fields[a]) + Fabs(side) * ramps[a]);
                // A positive field pushes back towards the plane: field 2, ramp 0.5 and side -4
                // give m = 4 and a component of +4. Exactly on the plane, Sign(0) = 1 counts it as
                // the positive side.
                Component(f, a) = -m * Sign(fields[a]) * Sign(side);
            }
            if (m_data.PlanarIsRelative)
                f = toWorld(f);
            ApplyMode(m_data.PlanarEffect, target, f, dt);
        }
        if (m_data.CircularEffect) {
            const bool relative = m_data.CircularIsRelative != 0;
            const Vec3 r = relative ? local : offset;
            const float fields[3] = {m_data.CircularFieldX, m_data.CircularFieldY, m_data.CircularFieldZ};
            const float ramps[3] = {m_data.CircularRampX, m_data.CircularRampY, m_data.CircularRampZ};
            Vec3 f{0.0f, 0.0f, 0.0f};
            for (int a = 0; a < 3; ++a) {
                const Vec3 ra = WithoutAxis(r, a);
                const float length = LengthOf(ra);
                if (length == 0.0f)
                    continue;
                const float m = std::max(0.0f, Fabs(fields[a]) + length * ramps[a]);
                // For the world axes, ra is at right angles to the axis, so the cross product is
                // as long as ra and dividing by length leaves a unit vector around the axis.
                Vec3 turn;
                Cross(turn, relative ? axes[a] : worldAxes[a], ra);
                f += turn * (m * Sign(fields[a]) / length);
            }
            ApplyMode(m_data.CircularEffect, target, f, dt);
        }
        // The effect alone is not enough: m_fieldPath stays unset until FollowPath is called with
        // PathEffect already read.
        if (m_data.PathEffect && m_fieldPath)
            ApplyPathField(target, dt);
    }

    // Damage and impulse reach immovable and massless actors as well.
    DamageComponent* damage = extras ? extras->damage : nullptr;
    if (damage && damage->Accepts(target))
        damage->ApplyTouch(this, target, dt);
    // An r_nk of 0 means no impulse, whatever r_np holds.
    if (m_data.r_nk != 0)
        target->OnImpulse(m_data.r_nk, m_data.r_np);
    return 1;
}
