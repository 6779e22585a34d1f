#pragma once
// An actor's mass block: mass and inverse mass, gravity scale, speed limit,
// friction and elasticity, velocity and the forces of the frame, with the
// response to a collision against a surface or another body. Velocities
// are in world units per second; the frame time is the game's.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class PropertyReader;
struct PropertyTableRow;

class PhysicsBody {
public:
    static constexpr float kImmovableMass = 1e30f;
    static constexpr float kMasslessInverse = 1e30f;

    float mass = 0.0f;                          // "Mass": 1e30 immovable, 0 massless
    float inverseMass = kMasslessInverse;       // 0 immovable, 1e30 massless, else 1 / mass
    float gravity = 0.0f;                       // "Gravity": scale of the level's gravity
    float maxSpeed = 100.0f;
    float friction = 0.0f;                      // "Friction"
    float elasticity = 0.0f;                    // "Elasticity"
    Vec3 velocity{0.0f, 0.0f, 0.0f};
    Vec3 force{0.0f, 0.0f, 0.0f};               // added during the current frame
    Vec3 lastForce{0.0f, 0.0f, 0.0f};           // of the last integration step

    // m >= 1e30: immovable; m < 1e-30 (or no number): massless; else m.
    void SetMass(float m);
    // Stores a "Friction", "Elasticity", "Mass" or "Gravity" key; "Mass" 0
    // makes the body immovable, a negative one massless. A value that is no
    // number (for the three scales, also an endless one) is taken and left
    // out: the body keeps what it had.
    bool ReadProperty(PropertyReader& reader);
    // Whether the current key is one of the four.
    static bool IsProperty(PropertyReader& reader);
    static const PropertyTableRow* Table();
    // Whether any field differs from a new body's.
    bool DiffersFromDefaults() const;

    // 0 < mass < 1e30.
    bool HasFiniteMass() const { return mass > 0.0f && mass < kImmovableMass; }
    // Finite mass and a gravity scale: the level's gravity pulls it.
    bool TakesGravity() const { return HasFiniteMass() && gravity != 0.0f; }
    void AddForce(const Vec3& vector, float weight) { force += vector * weight; }
    // velocity += dt x inverse mass x force (a result past the floats is
    // the speed limit along the force); the force becomes the last force
    // and starts again from zero.
    void Integrate(float dt);

    // Against a surface (or an immovable body) whose unit normal n points
    // toward this body; returns the elasticity.
    float RespondToSurface(const PhysicsBody* other, const Vec3& n, float friction, float elasticity);
    // Against another body, n pointing toward this one: 0 (no response),
    // the elasticity (responded) or -1 (responded and this body still
    // moves into the other).
    float ResolveCollision(PhysicsBody& other, const Vec3& n, float friction, float elasticity);
    // Scales the velocity down to the speed limit.
    void ClampSpeed();
};
