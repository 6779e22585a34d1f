#pragma once
// What collision, surfaces and physics need of the game object and of the
// actors: the surface type factory, the frame time, the bounce record that
// surface types may carry, and a few operations on actors. The world core
// (the game object) implements it and installs itself with
// SetSimulationHost for its lifetime.
//
// Without a host: surface types are plain SurfaceType objects, the frame
// time is 0, bounce keys are unknown, actors have no category bits, take no
// damage, have no shape list and live in world space (the frame
// conversions leave vectors as they are).
#include <cstdint>

class Actor;
class BounceComponent;
class CollisionPrimitive;
class PropertyReader;
class SurfaceType;
class Vec3;

class SimulationHost {
public:
    // Game::CreateSurfaceType: a new surface type (deleted through its
    // virtual destructor by whoever holds it), or null.
    virtual SurfaceType* CreateSurfaceType(const char* name) = 0;
    // The game's frame time in seconds.
    virtual float GetFrameTime() = 0;

    // An empty bounce record, or null.
    virtual BounceComponent* CreateBounceRecord() = 0;
    // Stores the reader's current key into the record when it is a bounce
    // key; false for any other key.
    virtual bool ReadBounceProperty(BounceComponent* record, PropertyReader& reader) = 0;
    virtual void DeleteBounceRecord(BounceComponent* record) = 0;

    virtual uint32_t GetCategoryBits(const Actor* actor) = 0;
    // State bit 0x2000.
    virtual bool IsInvulnerable(const Actor* actor) = 0;
    // Actor::TakeDamage with a damage record {amount, kind} and flag 1.
    virtual void TakeDamage(Actor* actor, float amount, int32_t kind) = 0;
    // Actor::AddHealth, clamped to the actor's maximum.
    virtual void AddHealth(Actor* actor, float amount) = 0;

    // Actor::LocalToWorldPointInPlace.
    virtual void LocalToWorldPoint(const Actor* actor, Vec3& point) = 0;
    // Actor::LocalToWorldNormalInPlace: divided by the actor's scale when
    // it is scaled, then turned into world space (not normalised).
    virtual void LocalToWorldNormal(const Actor* actor, Vec3& normal) = 0;
    // Actor::LocalToWorldDirection.
    virtual void LocalToWorldDirection(const Actor* actor, Vec3& direction) = 0;
    // The primitive at this index of the actor's shape list; null when the
    // index is negative or past the end, or the actor has no list.
    virtual CollisionPrimitive* GetPrimitive(const Actor* actor, int32_t index) = 0;
    // The default surface kind of the actor's extras, 0 without one.
    virtual int32_t GetDefaultSurfaceKind(const Actor* actor) = 0;

protected:
    ~SimulationHost() = default;
};

void SetSimulationHost(SimulationHost* host);
SimulationHost* GetSimulationHost();

// The installed host's answers, or the defaults above without one.
namespace Simulation {

SurfaceType* CreateSurfaceType(const char* name);
float FrameTime();
BounceComponent* CreateBounceRecord();
bool ReadBounceProperty(BounceComponent* record, PropertyReader& reader);
void DeleteBounceRecord(BounceComponent* record);
uint32_t CategoryBits(const Actor* actor);
bool IsInvulnerable(const Actor* actor);
void TakeDamage(Actor* actor, float amount, int32_t kind);
void AddHealth(Actor* actor, float amount);
void LocalToWorldPoint(const Actor* actor, Vec3& point);
void LocalToWorldNormal(const Actor* actor, Vec3& normal);
void LocalToWorldDirection(const Actor* actor, Vec3& direction);
CollisionPrimitive* Primitive(const Actor* actor, int32_t index);
int32_t DefaultSurfaceKind(const Actor* actor);

} // namespace Simulation
