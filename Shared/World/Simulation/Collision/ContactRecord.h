#pragma once
// The result of a collision query against actors or geometry: where the
// moving sphere first touched (fraction, point, normal), what it touched
// (face, actors, primitives, surface) and the query itself. A plain value,
// copied whole when a query keeps the best of several results.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/HitInfo.h"

class Actor;
class CollisionPrimitive;
class SurfaceType;
struct StaticGeometryFace;

class ContactRecord {
public:
    // Inline: sweeps make several a test.
    ContactRecord()
        : m_face(nullptr),
          m_hitFlag(0),
          m_hit{0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
          m_self(nullptr),
          m_other(nullptr),
          m_start{0.0f, 0.0f, 0.0f},
          m_motion{0.0f, 0.0f, 0.0f},
          m_surfaceType(nullptr),
          m_surface(0),
          m_vertex(-1),
          m_edge(-1),
          m_ownPrimitive(-1),
          m_otherPrimitive(-1),
          m_velocity{0.0f, 0.0f, 0.0f}
    {
    }

    // Copies the hit (or clears t, point and normal; with a face the normal
    // is then the face's), stores the face, and resets the actors, the
    // surface and the indices; the record counts as hit.
    void Set(const HitInfo* hit, const StaticGeometryFace* face);

    // The centre at the contact.
    Vec3 GetPosition() const { return m_hit.PointAlong(m_start, m_motion); }
    // The same into caller storage (nothing for a null pointer); gives it back.
    Vec3& GetPosition(Vec3& out) const { return out = GetPosition(); }
    Vec3* GetPosition(Vec3* out) const { return out ? &GetPosition(*out) : nullptr; }
    const Vec3& GetPoint() const { return m_hit.point; }
    Vec3& GetPoint() { return m_hit.point; }
    const Vec3& GetNormal() const { return m_hit.normal; }
    Vec3& GetNormal() { return m_hit.normal; }
    Vec3 GetRemainingMotion() const { return m_motion * (1.0f - m_hit.t); }
    // The remaining motion reflected about the normal.
    Vec3 GetReflectedRemainingMotion() const;
    // With a face: the face's normal turned from the other actor's frame
    // into world space; without: the stored normal.
    Vec3 GetSurfaceNormal() const;
    // The primitive at the stored index of self's or other's shape list;
    // null when the index is negative.
    CollisionPrimitive* GetOwnPrimitive() const;
    CollisionPrimitive* GetOtherPrimitive() const;
    // The whole motion with its part along the normal removed, normalised.
    Vec3 GetSlideDirection() const;

    // Stores the actors and the query, derives the surface kind, and when
    // an other actor is given for the first time carries the point and
    // normal from its frame into world space.
    void SetActors(Actor* self, Actor* other, const Vec3& start, const Vec3& motion);
    // Turns a contact found by sweeping other's primitive backwards against
    // self into self's view.
    void Mirror(const Vec3& newStart);
    // GetSlideDirection, by value.
    Vec3 GetSlideDirectionCopy() const { return GetSlideDirection(); }
    Vec3 GetReflectedRemainingMotionCopy() const { return GetReflectedRemainingMotion(); }
    // Strictly earlier: on equal fractions the first found stays.
    bool IsEarlierThan(const ContactRecord& b) const { return b.m_hit.t > m_hit.t; }

    const StaticGeometryFace* m_face;
    int32_t m_hitFlag;
    HitInfo m_hit;
    Actor* m_self;
    Actor* m_other;
    Vec3 m_start;
    Vec3 m_motion;
    SurfaceType* m_surfaceType;
    int32_t m_surface;
    int32_t m_vertex;
    int32_t m_edge;
    int32_t m_ownPrimitive;
    int32_t m_otherPrimitive;
    // The moving actor's velocity when the contact was dispatched.
    Vec3 m_velocity;

private:
    // The "c_mt" surface of other's primitive at the other-primitive index,
    // else other's default surface kind, while the surface is 0.
    void DeriveSurfaceFromOther();
};
