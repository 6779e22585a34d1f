#pragma once
// What the world core asks of world simulation (collision parts and shapes,
// physics bodies, the actor grid, the lights, portals and fog of a level)
// until that subsystem's classes are linked in. The records are opaque here;
// an implementation over the real classes is installed in WorldServices.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class ActorLink;
class ActorPathFollower;
class ActorGrid;
class AsyncResourceHandle;
class Camera;
class CollisionPart;
class CollisionPrimitive;
class CollisionShapeList;
class FogSettings;
class Level;
class Path;
class PhysicsBody;
class PropertyReader;
class StaticGeometry;

class SimulationServices {
public:
    virtual ~SimulationServices() = default;

    // Physics bodies.
    virtual PhysicsBody* CreatePhysicsBody() = 0;
    virtual void DeletePhysicsBody(PhysicsBody* body) = 0;
    virtual void SetMass(PhysicsBody* body, float mass) = 0;
    virtual void SetSurface(PhysicsBody* body, float elasticity, float friction) = 0;
    virtual Vec3 GetVelocity(const PhysicsBody* body) = 0;
    // Velocity and force to zero.
    virtual void StopMotion(PhysicsBody* body) = 0;
    virtual bool IsPhysicsProperty(PropertyReader& reader) = 0;
    // Stores the current key; true when taken.
    virtual bool ReadPhysicsProperty(PhysicsBody* body, PropertyReader& reader) = 0;
    virtual bool IsDefaultPhysicsBody(const PhysicsBody* body) = 0;

    // Collision shape lists.
    virtual CollisionShapeList* CreateShapeList() = 0;
    virtual void DeleteShapeList(CollisionShapeList* shapes) = 0;
    virtual void DeleteAllPrimitives(CollisionShapeList* shapes) = 0;
    virtual void AddSphere(CollisionShapeList* shapes, float radius) = 0;
    virtual void AddPrimitive(CollisionShapeList* shapes, CollisionPrimitive* primitive) = 0;
    virtual float GetShapeRadius(const CollisionShapeList* shapes) = 0;
    virtual void SetShapeRadius(CollisionShapeList* shapes, float radius) = 0;
    virtual void RecomputeShapeRadius(CollisionShapeList* shapes) = 0;
    virtual int32_t GetPrimitiveCount(const CollisionShapeList* shapes) = 0;
    // Every primitive a sphere at the origin or flagged 0x4.
    virtual bool HasOnlyCentredSpheres(const CollisionShapeList* shapes) = 0;
    // Removes the static-geometry primitives (kind 4), last first.
    virtual void RemoveMeshPrimitives(CollisionShapeList* shapes) = 0;
    // The static geometry of the first primitive when it is of kind 4.
    virtual StaticGeometry* GetFirstStaticGeometry(const CollisionShapeList* shapes) = 0;
    // A static-geometry primitive over a visual's loaded mesh, initialised;
    // null when the mesh has no geometry.
    virtual CollisionPrimitive* CreateMeshPrimitive(AsyncResourceHandle* visual) = 0;
    virtual void CopyPartToPrimitive(const CollisionPart* part, CollisionPrimitive* primitive) = 0;

    // Collision parts of actor types.
    virtual CollisionPart* CreateCollisionPart() = 0;
    virtual void DeleteCollisionPart(CollisionPart* part) = 0;
    // Stores the current entry; true for every key the part takes.
    virtual bool ReadCollisionPart(CollisionPart* part, PropertyReader& reader) = 0;
    virtual CollisionPrimitive* CreatePrimitive(const CollisionPart* part) = 0;
    virtual int16_t GetPartBone(const CollisionPart* part) = 0;
    virtual Vec3 GetPartPosition(const CollisionPart* part) = 0;
    virtual uint8_t GetPartFlags(const CollisionPart* part) = 0;
    virtual void SetPartHotPoint(CollisionPart* part, int16_t hotPoint) = 0;

    // The level's managers of this subsystem (actor grid, lights, portals,
    // fog) are made with the level and deleted with it.
    virtual void AttachLevel(Level* level) = 0;
    virtual void DetachLevel(Level* level) = 0;
    virtual void PlaceInGrid(Level* level, Actor* actor, uint32_t* handle) = 0;
    virtual void RemoveFromGrid(Level* level, Actor* actor, uint32_t* handle) = 0;
    // After the static geometry is known (null: none).
    virtual void RebuildGrid(Level* level, StaticGeometry* geometry) = 0;
    virtual bool GetStaticGeometryBounds(StaticGeometry* geometry, Vec3* lower, Vec3* upper) = 0;
    virtual void AddLight(Level* level, Actor* actor) = 0;
    virtual void RemoveLight(Level* level, Actor* actor) = 0;
    virtual void AddPortalActor(Level* level, Actor* actor) = 0;
    virtual void FinishPortals(Level* level) = 0;
    virtual void DeactivatePortals(Level* level, Camera* camera) = 0;
    virtual void UpdatePortals(Level* level, Camera* camera) = 0;
    // Fog: applied to the renderer, blended by dt, and its flags word set
    // (the previous word is returned).
    virtual void ApplyFog(Level* level) = 0;
    virtual void BlendFog(Level* level, float dt) = 0;
    virtual uint32_t SetFogFlags(Level* level, uint32_t flags) = 0;

    // Fog records of their own (a Deity's world settings): made with the
    // defaults, read from the fog keys (true when taken), copied into the
    // level's fog when a load finishes.
    virtual FogSettings* CreateFogSettings() = 0;
    virtual void DeleteFogSettings(FogSettings* fog) = 0;
    virtual bool ReadFogProperty(FogSettings* fog, PropertyReader& reader) = 0;
    virtual void CopyFogToLevel(Level* level, const FogSettings* fog) = 0;

    // Path followers of actors (ActorPathFollower) and the level's paths.
    enum FollowerNode : int32_t { kCurrentNode, kNextNode, kArrivedNode, kDepartedNode };
    virtual ActorPathFollower* CreatePathFollower() = 0;
    virtual void DeletePathFollower(ActorPathFollower* follower) = 0;
    virtual bool IsPathFollowerProperty(PropertyReader& reader) = 0;
    // Its table, then the base table; true when taken.
    virtual bool ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader) = 0;
    // True when "SlidesOnPath" is not set.
    virtual bool IsNotSliding(const ActorPathFollower* follower) = 0;
    virtual void SetFollowerPath(ActorPathFollower* follower, Path* path) = 0;
    virtual void AttachFollower(ActorPathFollower* follower, Actor* actor) = 0;
    virtual void UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset) = 0;
    virtual void PauseFollower(ActorPathFollower* follower) = 0;
    virtual void ResumeFollower(ActorPathFollower* follower) = 0;
    // -1 when none.
    virtual int32_t GetFollowerNode(const ActorPathFollower* follower, FollowerNode which) = 0;
    virtual bool FollowerNeedsAttaching(const ActorPathFollower* follower) = 0;
    virtual void SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs) = 0;
    // -1 runs freely; clears the arrived flag.
    virtual void SetFollowerTargetNode(ActorPathFollower* follower, int32_t node) = 0;
    // 0 with a path, -1 without.
    virtual int32_t GetFollowerFirstNode(const ActorPathFollower* follower) = 0;
    virtual Path* FindPathById(Level* level, int32_t pathId) = 0;

    // Positional links between two actors (ActorLink): updated every frame,
    // unlinked from both actors before they are deleted.
    virtual Actor* GetActorLinkPartner(const ActorLink* link) = 0;
    virtual void UpdateActorLink(ActorLink* link) = 0;
    virtual void UnlinkActorLink(ActorLink* link) = 0;
    virtual void DeleteActorLink(ActorLink* link) = 0;
};
