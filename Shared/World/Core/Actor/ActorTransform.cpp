// Actor: position, orientation, scale, the cached world matrices, the
// conversions between local and world space, distances and angles, the
// hierarchy and the entry in the level's actor grid.
#include "Shared/World/Core/Actor/Actor.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Resources/GeometryRecord.h"
#include "Engine/Core/Resources/ResourcePool.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Events/Causes/CauseId.h"

namespace {

// The identity's entries, multiplied at run time as the inverse multiplies them.
constexpr float kOne = 1.0f;
constexpr float kZero = 0.0f;

// The identity as a whole, copied where a matrix starts from it (the same
// entries as Matrix::SetIdentity writes, without a call per matrix).
constexpr Matrix kIdentity{{{1.0f, 0.0f, 0.0f, 0.0f},
                            {0.0f, 1.0f, 0.0f, 0.0f},
                            {0.0f, 0.0f, 1.0f, 0.0f},
                            {0.0f, 0.0f, 0.0f, 1.0f}}};

// An exact comparison: a single extra bit, such as kKindScaled or kKindRotated, sends the
// conversions below through the matrices.
bool IsPositionOnly(uint8_t kind)
{
    return kind == Actor::kKindConstructed;
}

// The 3 x 3 part of a matrix applied to a direction.
void RotateByMatrix(Vec3& out, const Matrix& m, const Vec3& v)
{
    // Built in a temporary because out may be the same vector as v, as in
    // LocalToWorldDirectionInPlace; writing out.x first would spoil the y and z sums.
    Vec3 r{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
           v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
           v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
    out = r;
}

// Needs every component of s to be non-zero; scales set through SetScale are at least 0.01.
Vec3 DivideByScale(const Vec3& v, const Vec3& s)
{
    return Vec3{v.x / s.x, v.y / s.y, v.z / s.z};
}

Vec3 MultiplyByScale(const Vec3& v, const Vec3& s)
{
    return Vec3{v.x * s.x, v.y * s.y, v.z * s.z};
}

// Keeps a scale positive, so that DivideByScale has no zero divisor and the scale cannot flatten
// the world matrix: 0 and -2 both become 0.01.
float AtLeastScaleFloor(float value)
{
    // Not greater than 0.01, an undefined value included, becomes 0.01.
    return value > 0.01f ? value : 0.01f;
}

} // namespace

// ---- Orientation ----

void Actor::SetRotationEuler(const Vec3& angles)
{
    // The result is dropped; the call matters for its effect on the orientation before euler is
    // overwritten. UpdateTransform reads euler only while quaternionValid is clear.
    orientation.GetEulerAngles();
    orientation.euler = angles;
    transformDirty |= kDirtyRotation;
}

void Actor::SetRotationAndUpdate(float x, float y, float z)
{
    SetRotationEuler(Vec3{x, y, z});
}

// Setting quaternionValid makes UpdateTransform build from the quaternion. The euler field is not
// touched here, so code that reads it directly still finds the earlier angles.
void Actor::SetRotationQuat(const Quaternion& rotation)
{
    orientation.quaternionValid = 1;
    orientation.rotation = rotation;
    transformDirty |= kDirtyRotation;
}

// Peeks from a const actor, so reading the angles this way does not mark the transform dirty.
void Actor::GetRotationEuler(Vec3& out) const
{
    out = orientation.PeekEulerAngles();
}

Vec3& Actor::CopyEulerAngles(Vec3& out) const
{
    out = orientation.PeekEulerAngles();
    return out;
}

// Hands out a writable reference, so the rotation is marked dirty in advance. A write through a
// reference kept beyond the next update goes unnoticed, because that update has cleared the flag.
Vec3& Actor::GetEulerAngles()
{
    transformDirty |= kDirtyRotation;
    return orientation.GetEulerAngles();
}

Quaternion& Actor::GetRotationQuat(Quaternion& out)
{
    out = orientation.GetQuaternion();
    return out;
}

// Combines the actor's own rotation with its relative rotation; the parent's orientation is not
// included. While anything is dirty the kind bits may be out of date, so both parts are computed
// regardless. A clean actor with neither bit set gets the identity (0, 0, 0, 1).
Quaternion& Actor::ComputeOrientation(Quaternion& out)
{
    Quaternion result{0.0f, 0.0f, 0.0f, 1.0f};
    if (transformDirty || (transformKind & kKindRotated))
        GetRotationQuat(result);
    if (transformDirty || (transformKind & kKindRelativeRotation)) {
        Quaternion relative;
        QuatFromEuler(relative, relativeRotation);
        QuatMultiply(result, relative, result);
    }
    out = result;
    return out;
}

// ---- Matrices ----

bool Actor::StoreWorldTransform(Matrix& local, const Matrix* parentWorld)
{
    // The translation lives in the fourth row, in line with RotateByMatrix, which multiplies a row
    // vector by the matrix.
    local.m[3][0] = position.x;
    local.m[3][1] = position.y;
    local.m[3][2] = position.z;
    if (parentWorld)
        MatrixMultiply(worldMatrix, *parentWorld, local);
    else
        worldMatrix = local;
    // Inverted in a copy, so that a failed inversion leaves inverseWorldMatrix with its previous
    // contents instead of a half-finished result.
    Matrix inverse = worldMatrix;
    if (!inverse.InvertAffine())
        return false;
    inverseWorldMatrix = inverse;
    return true;
}

// The world matrix and its inverse of an unparented actor that is neither
// scaled nor rotated: the same numbers StoreWorldTransform gives for an
// identity local matrix, without the general inverse. The translation keeps
// the inverse's products by the identity's ones and zeros so that signed
// zeros, infinities and NaNs come out as they did.
void Actor::StoreTranslationTransform()
{
    worldMatrix = kIdentity;
    worldMatrix.m[3][0] = position.x;
    worldMatrix.m[3][1] = position.y;
    worldMatrix.m[3][2] = position.z;
    inverseWorldMatrix = kIdentity;
    // For position (2, 3, 4) the row becomes (-2, -3, -4). The zero products matter for unusual
    // input: an infinite x times zero is NaN, which then shows in the y and z entries too.
    inverseWorldMatrix.m[3][0] = -(position.x * kOne + position.y * kZero + position.z * kZero);
    inverseWorldMatrix.m[3][1] = -(position.x * kZero + position.y * kOne + position.z * kZero);
    inverseWorldMatrix.m[3][2] = -(position.x * kZero + position.y * kZero + position.z * kOne);
}

// Works in three stages: refresh the kind bits of the parts marked dirty, rebuild both matrices,
// then do the same for the children. parentWorld must already be current; null means the local
// matrix is the world matrix.
void Actor::UpdateTransform(const Matrix* parentWorld)
{
    if (transformDirty & kDirtyScale) {
        if (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f)
            transformKind |= kKindScaled;
        else
            transformKind &= uint8_t(~kKindScaled);
    }
    if (transformDirty & kDirtyRotation) {
        bool rotated;
        if (orientation.quaternionValid) {
            const Quaternion& q = orientation.rotation;
            // An exact test against the identity. The quaternion (0, 0, 0, -1) is the same
            // rotation but counts as rotated, which costs the general path and does not change the
            // result.
            rotated = q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f;
        } else {
            // The wrapped angles are written back into the orientation, so later readers see them
            // wrapped and not as they were set.
            Vec3& e = orientation.euler;
            e.x = WrapAngle2Pi(e.x);
            e.y = WrapAngle2Pi(e.y);
            e.z = WrapAngle2Pi(e.z);
            rotated = e.x != 0.0f || e.y != 0.0f || e.z != 0.0f;
        }
        if (rotated)
            transformKind |= kKindRotated;
        else
            transformKind &= uint8_t(~kKindRotated);
    }
    // Unlike the euler angles above, the relative rotation is not wrapped, so a full turn still
    // counts as a rotation here.
    if (transformDirty & kDirtyRelativeRotation) {
        if (relativeRotation.x != 0.0f || relativeRotation.y != 0.0f || relativeRotation.z != 0.0f)
            transformKind |= kKindRelativeRotation;
        else
            transformKind &= uint8_t(~kKindRelativeRotation);
    }

    // A parent rules the shortcut out because its matrix has to be multiplied in. The scale values
    // themselves are compared here, not the kKindScaled bit.
    if (!parentWorld && !(transformKind & (kKindRotated | kKindRelativeRotation)) && scale.x == 1.0f &&
        scale.y == 1.0f && scale.z == 1.0f) {
        StoreTranslationTransform();
    } else {
        Matrix local;
        local.SetIdentity();
        // The scale goes in first, then the actor's rotation, then the relative rotation. The
        // unscaled conversions rely on the scale acting directly on local coordinates, where
        // dividing by it cancels it.
        local.m[0][0] = scale.x;
        local.m[1][1] = scale.y;
        local.m[2][2] = scale.z;
        if (transformKind & kKindRotated) {
            // The orientation is used in one form only, the same one the kind test above looked
            // at.
            if (orientation.quaternionValid) {
                Matrix rotation;
                orientation.rotation.ToMatrix(rotation);
                local.PreMultiply(rotation);
            } else {
                local.RotateXYZ(orientation.euler);
            }
        }
        if (transformKind & kKindRelativeRotation)
            local.RotateXYZ(relativeRotation);
        StoreWorldTransform(local, parentWorld);
    }
    // The children are rebuilt whether or not their own flags are set, since the matrix they are
    // based on has just been rewritten. Each call clears its own actor's flags.
    transformDirty = 0;
    for (Actor* child = firstChild; child; child = child->siblingNext)
        child->UpdateTransform(&worldMatrix);
}

// The lazy entry point: setters only mark the actor dirty, and the matrix getters and conversions
// call this before reading a matrix.
void Actor::UpdateWorldTransform()
{
    // Only the actor's own flags are looked at. A change of the parent reaches a clean child when
    // the parent itself is updated and walks its children.
    if (!transformDirty)
        return;
    if (parent) {
        // The parent comes first, recursively up to the root, because its worldMatrix is read on
        // the next line.
        parent->UpdateWorldTransform();
        UpdateTransform(&parent->worldMatrix);
    } else {
        UpdateTransform(nullptr);
    }
    transformDirty = 0;
}

// Returns the inverse world matrix, not the world matrix; GetWorldMatrix gives the latter.
const Matrix& Actor::UpdateWorldTransformIfDirty()
{
    UpdateWorldTransform();
    return inverseWorldMatrix;
}

const Matrix& Actor::GetWorldMatrix()
{
    UpdateWorldTransform();
    return worldMatrix;
}

// The world matrix moved by groundOffset along the actor's own up axis. Callers must use the
// returned reference and not scratch, which stays unwritten when the offset is zero; otherwise the
// reference lives only as long as scratch does.
const Matrix& Actor::GetWorldMatrixEx(Matrix& scratch)
{
    UpdateWorldTransform();
    if (groundOffset == 0.0f)
        return worldMatrix;
    scratch = worldMatrix;
    // Row 1 carries the y scale, so the offset is scaled too: groundOffset 0.5 on an unrotated
    // actor with y scale 2 lifts the matrix by 1.
    scratch.m[3][0] += groundOffset * worldMatrix.m[1][0];
    scratch.m[3][1] += groundOffset * worldMatrix.m[1][1];
    scratch.m[3][2] += groundOffset * worldMatrix.m[1][2];
    return scratch;
}

// ---- Conversions ----

Vec3& Actor::LocalToWorldPoint(Vec3& out, const Vec3& p)
{
    // Updating first matters for the test below as well as for the matrix, as transformKind is
    // only brought up to date by UpdateTransform.
    UpdateWorldTransform();
    if (IsPositionOnly(transformKind))
        out = p + position;
    else
        worldMatrix.TransformPoint(out, p);
    return out;
}

// Input and output are the same vector here, so TransformPoint has to cope with that when the
// actor is not position-only.
void Actor::LocalToWorldPointInPlace(Vec3& p)
{
    LocalToWorldPoint(p, p);
}

// Takes a point in unscaled local units. Dividing by the actor's scale beforehand cancels the
// scale in the matrix: with scale 2, x = 4 becomes 2 and the matrix makes it 4 again. A parent's
// scale still applies.
Vec3& Actor::LocalToWorldPointUnscaled(Vec3& out, const Vec3& p)
{
    UpdateWorldTransform();
    if (!IsPositionOnly(transformKind) && (transformKind & kKindScaled))
        worldMatrix.TransformPoint(out, DivideByScale(p, scale));
    else
        worldMatrix.TransformPoint(out, p);
    return out;
}

// Rotates and scales but leaves out the translation, so the length of the result follows the
// scale. A position-only actor returns the direction unchanged.
Vec3& Actor::LocalToWorldDirection(Vec3& out, const Vec3& v)
{
    UpdateWorldTransform();
    if (IsPositionOnly(transformKind))
        out = v;
    else
        RotateByMatrix(out, worldMatrix, v);
    return out;
}

void Actor::LocalToWorldDirectionInPlace(Vec3& v)
{
    LocalToWorldDirection(v, v);
}

// As LocalToWorldDirection, with the actor's own scale cancelled beforehand, so its scale does not
// change the length.
Vec3& Actor::LocalToWorldDirectionUnscaled(Vec3& out, const Vec3& v)
{
    UpdateWorldTransform();
    if (!IsPositionOnly(transformKind) && (transformKind & kKindScaled))
        RotateByMatrix(out, worldMatrix, DivideByScale(v, scale));
    else
        RotateByMatrix(out, worldMatrix, v);
    return out;
}

void Actor::LocalToWorldDirectionUnscaledInPlace(Vec3& v)
{
    LocalToWorldDirectionUnscaled(v, v);
}

// The inverse of LocalToWorldPoint. For a position-only actor at x = 4, world x = 10 gives local x
// = 6 by plain subtraction.
Vec3& Actor::WorldToLocalPoint(Vec3& out, const Vec3& p)
{
    UpdateWorldTransform();
    if (IsPositionOnly(transformKind))
        out = p - position;
    else
        inverseWorldMatrix.TransformPoint(out, p);
    return out;
}

// The inverse matrix divides by the scale, and multiplying afterwards restores it. For an
// unrotated actor at the origin with scale 2, world x = 6 becomes 3 and then 6. The multiplication
// must come last, once the vector is in local axes.
Vec3& Actor::WorldToLocalPointUnscaled(Vec3& out, const Vec3& p)
{
    UpdateWorldTransform();
    if (IsPositionOnly(transformKind)) {
        out = p - position;
        return out;
    }
    inverseWorldMatrix.TransformPoint(out, p);
    if (transformKind & kKindScaled)
        out = MultiplyByScale(out, scale);
    return out;
}

// The result is divided by the actor's scale, since that is part of the inverse matrix; the
// unscaled variant below takes it out again.
Vec3& Actor::WorldToLocalDirection(Vec3& out, const Vec3& v)
{
    UpdateWorldTransform();
    if (IsPositionOnly(transformKind))
        out = v;
    else
        RotateByMatrix(out, inverseWorldMatrix, v);
    return out;
}

Vec3& Actor::WorldToLocalDirectionUnscaled(Vec3& out, const Vec3& v)
{
    UpdateWorldTransform();
    if (IsPositionOnly(transformKind)) {
        out = v;
        return out;
    }
    RotateByMatrix(out, inverseWorldMatrix, v);
    if (transformKind & kKindScaled)
        out = MultiplyByScale(out, scale);
    return out;
}

Vec3& Actor::WorldToLocalVector(Vec3& out, const Vec3& v)
{
    return WorldToLocalDirection(out, v);
}

// The normal is rotated without the actor's scale and is not normalised afterwards.
Vec3 Actor::LocalToWorldNormal(const Vec3& n)
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, n);
}

// Goes through the unscaled conversion, so the actor's own scale does not show in the result.
Vec3 Actor::WorldDirectionToLocalScaled(const Vec3& v)
{
    Vec3 out;
    return WorldToLocalDirectionUnscaled(out, v);
}

// ---- Axes ----

namespace {

// Takes its argument by value, so the caller's vector keeps its length.
Vec3 Normalised(Vec3 v)
{
    v.Normalize();
    return v;
}

} // namespace

// The three axes are normalised after the conversion, which removes any scale in the world matrix,
// that of a parent included.
Vec3 Actor::GetRightAxis()
{
    Vec3 out;
    return Normalised(LocalToWorldDirection(out, Vec3{1.0f, 0.0f, 0.0f}));
}

Vec3 Actor::GetUpAxis()
{
    Vec3 out;
    return Normalised(LocalToWorldDirection(out, Vec3{0.0f, 1.0f, 0.0f}));
}

Vec3 Actor::GetForwardAxis()
{
    Vec3 out;
    return Normalised(LocalToWorldDirection(out, Vec3{0.0f, 0.0f, 1.0f}));
}

// The Direction getters cancel only the actor's own scale and do not normalise. Under a parent
// with scale 2 the result has length 2, where the Axis getters give length 1.
Vec3 Actor::GetBackDirection()
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, Vec3{0.0f, 0.0f, -1.0f});
}

Vec3 Actor::GetForwardDirection()
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, Vec3{0.0f, 0.0f, 1.0f});
}

Vec3 Actor::GetRightDirection()
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, Vec3{1.0f, 0.0f, 0.0f});
}

Vec3 Actor::GetLeftDirection()
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, Vec3{-1.0f, 0.0f, 0.0f});
}

Vec3 Actor::GetUpDirection()
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, Vec3{0.0f, 1.0f, 0.0f});
}

Vec3 Actor::GetDownDirection()
{
    Vec3 out;
    return LocalToWorldDirectionUnscaled(out, Vec3{0.0f, -1.0f, 0.0f});
}

// The InLocal getters go the other way: a fixed world axis expressed in the actor's own axes, with
// the actor's scale cancelled.
Vec3 Actor::WorldForwardInLocal()
{
    Vec3 out;
    return WorldToLocalDirectionUnscaled(out, Vec3{0.0f, 0.0f, 1.0f});
}

Vec3 Actor::WorldBackInLocal()
{
    Vec3 out;
    return WorldToLocalDirectionUnscaled(out, Vec3{0.0f, 0.0f, -1.0f});
}

Vec3 Actor::WorldLeftInLocal()
{
    Vec3 out;
    return WorldToLocalDirectionUnscaled(out, Vec3{-1.0f, 0.0f, 0.0f});
}

Vec3 Actor::WorldRightInLocal()
{
    Vec3 out;
    return WorldToLocalDirectionUnscaled(out, Vec3{1.0f, 0.0f, 0.0f});
}

Vec3 Actor::WorldUpInLocal()
{
    Vec3 out;
    return WorldToLocalDirectionUnscaled(out, Vec3{0.0f, 1.0f, 0.0f});
}

// ---- Position, size and the actor grid ----

void Actor::SetPosition(const Vec3& p)
{
    position = p;
    // The matrices wait for the next read, while the grid entry is refreshed at once so that
    // queries do not search by the old position.
    transformDirty |= kDirtyPosition;
    RefreshSpatialHandle();
}

void Actor::SetPositionXYZ(float x, float y, float z)
{
    SetPosition(Vec3{x, y, z});
}

// Goes straight up in y from the position field and ignores rotation. Position y 1, groundOffset
// 0.5 and y scale 2 give 2.
Vec3& Actor::GetTopCenter(Vec3& out) const
{
    out = Vec3{position.x, position.y + groundOffset * scale.y, position.z};
    return out;
}

void Actor::SetScale(float x, float y, float z)
{
    scale = Vec3{AtLeastScaleFloor(x), AtLeastScaleFloor(y), AtLeastScaleFloor(z)};
    transformDirty |= kDirtyScale;
    // The shape list holds the unscaled radius and the actor the scaled one. Only the x scale
    // counts: radius 0.5 with x scale 2 gives 1. Without shapes the radius is zero.
    boundingRadius = collisionShapes ? collisionShapes->m_boundingRadius * scale.x : 0.0f;
    RefreshSpatialHandle();
}

void Actor::SetScaleVector(const Vec3& s)
{
    SetScale(s.x, s.y, s.z);
}

void Actor::ResetScale()
{
    SetScale(1.0f, 1.0f, 1.0f);
}

// Replaces the existing shapes by one sphere, or by none when addSphere is false. The radius is in
// unscaled units; UpdateBoundingRadius applies the scale.
void Actor::SetBoundingRadius(float radius, bool addSphere)
{
    if (!collisionShapes)
        collisionShapes = new CollisionShapeList();
    if (!collisionShapes)
        return;
    collisionShapes->DeleteAll();
    if (addSphere)
        collisionShapes->AddSphere(radius);
    // Set after the shapes, so the given radius also holds for a list left empty.
    collisionShapes->m_boundingRadius = radius;
    // An actor with either mask set becomes collidable, unless its behaviour flags forbid it.
    if ((touchMask || collideMask) && !(behaviourFlags & kBehaviourStayNonCollidable)) {
        stateFlags |= kStateCollides;
        RefreshSpatialHandle();
    }
    UpdateBoundingRadius();
}

void Actor::SetCollidable(bool collidable)
{
    if (collidable == IsCollidable())
        return;
    if (collidable) {
        stateFlags |= kStateCollides;
        RefreshSpatialHandle();
    } else {
        // Switching off only clears the flag. The grid entry stays, as it depends on having shapes
        // and not on being collidable.
        stateFlags &= ~kStateCollides;
    }
}

void Actor::UpdateBoundingRadius()
{
    boundingRadius = collisionShapes ? collisionShapes->m_boundingRadius * scale.x : 0.0f;
    RefreshSpatialHandle();
}

// To be called after shapes have changed: first the list's radius is recomputed, then the actor's
// scaled copy of it, then the grid entry.
void Actor::RecomputeShapes()
{
    if (collisionShapes)
        collisionShapes->RecomputeBoundingRadius();
    UpdateBoundingRadius();
}

void Actor::RemoveMeshCollision()
{
    if (!collisionShapes)
        return;
    // Runs from the end so that RemoveAt does not shift entries still to be visited. With three
    // primitives, removing index 2 leaves 0 and 1 where they were.
    for (int32_t i = collisionShapes->Count(); i-- > 0;) {
        CollisionPrimitive* primitive = collisionShapes->Get(i);
        if (primitive->m_part.type == CollisionPart::kStaticGeometry) {
            collisionShapes->RemoveAt(i);
            delete primitive;
        }
    }
    collisionShapes->RecomputeBoundingRadius();
    UpdateBoundingRadius();
}

// Adds the loaded mesh's static geometry as a collision primitive. It leaves without a change if
// there is no visual, if category and both masks are zero, or if the mesh has no such geometry.
void Actor::AddMeshCollision()
{
    if (!visual)
        return;
    if (!category && !collideMask && !touchMask)
        return;
    CollisionPart* flagged = type ? type->FindFlaggedCollisionPart() : nullptr;
    // Existing shapes take precedence over the mesh, unless the type has a flagged part that asks
    // for it in addition.
    if (collisionShapes && !collisionShapes->IsEmpty() && !flagged)
        return;
    const ResourceRef& geometryRef = visual->GetGeometry();
    if (!geometryRef.IsValid())
        return;
    auto* record = static_cast<GeometryRecord*>(geometryRef.GetPool()->GetData(geometryRef.GetIndex()));
    if (!record || !record->staticGeometry)
        return;
    if (!collisionShapes)
        collisionShapes = new CollisionShapeList();
    if (!collisionShapes)
        return;
    auto* primitive = new CollisionStaticGeometry(record->staticGeometry);
    if (!primitive)
        return;
    // The type's mesh part describes this primitive (flags, surface kind,
    // name); it stays a static-geometry primitive whatever letter it has.
    if (flagged) {
        primitive->m_part = *flagged;
        // RemoveMeshCollision finds the primitive by this type. With the copied type left in place
        // it could stay behind after ReleaseVisual.
        primitive->m_part.type = CollisionPart::kStaticGeometry;
    }
    // The radii go from the inside out: the primitive, then the list, then the actor, whose radius
    // is read from the list.
    primitive->ComputeBoundingRadius();
    collisionShapes->Add(primitive);
    collisionShapes->RecomputeBoundingRadius();
    UpdateBoundingRadius();
}

// Tells whether turning the actor leaves its shapes unchanged, as it does for spheres at the
// origin. Parts flagged as static geometry are passed over, and an actor without shapes gives
// true. SetMesh turns a true result into kBehaviourFreeRotation.
bool Actor::HasOnlyCentredSpheres() const
{
    if (!collisionShapes)
        return true;
    for (int32_t i = 0; i < collisionShapes->Count(); ++i) {
        const CollisionPrimitive* p = collisionShapes->Get(i);
        if (!(p->m_part.flags & CollisionPart::kFlagStaticGeometry) &&
            !(p->m_part.type == CollisionPart::kSphere && p->m_part.position.LengthSquared() == 0.0f))
            return false;
    }
    return true;
}

// Keeps the grid entry in step with the shapes: an actor with a shape list is placed, even if the
// list is empty, and one without is removed if it has a handle. Outside a level, or without a
// grid, nothing happens.
void Actor::RefreshSpatialHandle()
{
    ActorGrid* grid = level ? level->actorGrid : nullptr;
    if (!grid)
        return;
    if (collisionShapes)
        grid->Place(this, &spatialHandle);
    else if (spatialHandle)
        grid->Remove(this, &spatialHandle);
}

void Actor::RemoveFromGrid()
{
    if (spatialHandle && level && level->actorGrid)
        level->actorGrid->Remove(this, &spatialHandle);
}

// ---- Distances and angles ----

float Actor::DistanceSquared(Actor* other)
{
    return DistanceSquaredTo(other->position);
}

float Actor::Distance(Actor* other)
{
    return Sqrt(DistanceSquared(other));
}

// Compares the position field as stored and does not update or read the matrices. Without the
// square root it suits comparisons against a squared range.
float Actor::DistanceSquaredTo(const Vec3& p) const
{
    return (p - position).LengthSquared();
}

// The angle runs from the point towards the actor, so a point on the negative z side gives 0:
// actor at the origin, point (0, 0, -5), ATan2(0, 5) = 0. A point at (-5, 0, 0) gives a quarter
// turn.
float Actor::HorizontalAngleTo(const Vec3& p) const
{
    return ATan2(position.x - p.x, position.z - p.z);
}

// Positive for a point above the actor. Three units up and three units away horizontally give an
// eighth of a turn.
float Actor::PitchAngleTo(const Vec3& p) const
{
    float dx = p.x - position.x;
    float dz = p.z - position.z;
    return ATan2(p.y - position.y, Sqrt(dx * dx + dz * dz));
}

// The difference between the heading to the point and the actor's yaw, own and relative rotation
// added together. An unrotated actor gets 0 for a point straight along negative z.
float Actor::RelativeYawTo(float x, float z) const
{
    Vec3 euler = orientation.PeekEulerAngles();
    return WrapAnglePi(AngleDifference(ATan2(position.x - x, position.z - z), euler.y + relativeRotation.y));
}

float Actor::RelativeYawToPoint(const Vec3& p) const
{
    return RelativeYawTo(p.x, p.z);
}

float Actor::RelativeYawToActor(Actor* other) const
{
    return RelativeYawTo(other->position.x, other->position.z);
}

// Uses only the pitch of the orientation; the relative rotation is not added as it is for the yaw.
float Actor::RelativePitchTo(const Vec3& p) const
{
    Vec3 euler = orientation.PeekEulerAngles();
    return WrapAnglePi(AngleDifference(PitchAngleTo(p), euler.x));
}

float Actor::RelativePitchToActor(Actor* other) const
{
    return RelativePitchTo(other->position);
}

// ---- Hierarchy ----

void Actor::AttachChild(Actor* child)
{
    if (!child)
        return;
    // Appends at the end, so children keep the order of attachment. The sibling links are
    // overwritten, so the child must not be in another list at this point.
    child->siblingPrevious = lastChild;
    child->siblingNext = nullptr;
    if (lastChild)
        lastChild->siblingNext = child;
    else
        firstChild = child;
    lastChild = child;
    ++childCount;
    child->parent = this;
    // The child's position numbers stay as they are but now count relative to this actor, so its
    // matrices have to be rebuilt.
    child->transformDirty = kDirtyAll;
}

void Actor::AttachAsMember(Actor* child)
{
    if (!child)
        return;
    AttachChild(child);
    // Must follow AttachChild, which sets the parent. The member shares the child list but names
    // this actor as zoneOwner, through which ActorTreeIterator climbs back up.
    child->parent = nullptr;
    child->zoneOwner = this;
}

void Actor::DetachChild(Actor* child)
{
    if (!child)
        return;
    // The child must be in this actor's list. Taking B out of A, B, C links A to C in both
    // directions; at either end firstChild or lastChild moves on instead.
    if (child->siblingPrevious)
        child->siblingPrevious->siblingNext = child->siblingNext;
    else if (firstChild == child)
        firstChild = child->siblingNext;
    if (child->siblingNext)
        child->siblingNext->siblingPrevious = child->siblingPrevious;
    else if (lastChild == child)
        lastChild = child->siblingPrevious;
    child->siblingNext = child->siblingPrevious = nullptr;
    if (childCount)
        --childCount;
    child->parent = nullptr;
    child->zoneOwner = nullptr;
    child->transformDirty = kDirtyAll;
}

// In a level, the level adds and initialises the child with this actor passed along; outside one
// the child is only linked.
void Actor::AddChild(Actor* child)
{
    if (level)
        Level::AddAndInitialiseActor(level, child, this);
    else
        AttachChild(child);
}

void Actor::RemoveChild(Actor* child)
{
    if (!child)
        return;
    // The level lets go of the child first. The test below then unlinks it only if it still names
    // this actor as parent or zoneOwner.
    if (level)
        level->RemoveActor(child);
    // Out of the child list too: the caller owns the child from now on.
    if (child->parent == this || child->zoneOwner == this)
        DetachChild(child);
}

void Actor::DrawChildren()
{
    // A hidden or dead actor stops the drawing of everything below it, however the children's own
    // flags stand.
    if (!alive || !(stateFlags & kStateVisible))
        return;
    for (Actor* child = firstChild; child; child = child->siblingNext)
        if ((child->stateFlags & kStateVisible) && child->alive)
            child->Draw();
}

void Actor::JoinList(Actor* list)
{
    // Leaving a list, with list null, uses only a record that already exists; without one there is
    // no link to clear.
    ActorRelations* record = list ? GetRelations() : relations;
    if (record)
        record->listLink.LinkTo(list);
}

void Actor::SetSpawnedActor(Actor* spawned)
{
    if (ActorRelations* record = GetRelations())
        record->spawnedLink.LinkTo(spawned);
    // The cause fires even if no record could be had or spawned is null.
    FireCause(CauseId::Spawned, this, nullptr);
}
