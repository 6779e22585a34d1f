#pragma once
// The base of the force-field volumes (box, sphere, cylinder, split): an
// invisible, non-colliding actor of the volume category whose volume
// changes how the actors inside it move. It scales or adds to gravity,
// gives buoyancy when both it and the actor hold a fluid, damps speed by
// drag, and applies up to six fields (linear, point, axial, planar,
// circular, along a path), each as a force (mode 1), a drag-weighted force
// (2), a displacement (3) or a set velocity (4). It may also hand its
// damage component's damage and a numbered impulse to the actors it
// affects. The physics step calls ApplyFields for each region that holds
// an actor.
//
// Regions registered in another ("MergeRegion") widen its volume: the
// level's point queries reach them only through their owner. A
// registration that would make a region contain itself is refused; the
// lists hold weak references both ways.
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Path;

class Region : public Actor {
public:
    enum Shape : int32_t { kBox = 1, kSphere = 2, kCylinder = 3, kSplit = 4 };
    // The field modes.
    enum Mode : uint8_t { kOff = 0, kForce = 1, kDragForce = 2, kDisplace = 3, kSetVelocity = 4 };

    static const ClassInfo s_classInfo;

    // The keyed values, in the order of the record.
    struct Data {
        float Drag = 0.0f;
        int32_t r_at = 0;  // categories affected; 0 in data means 1
        int32_t r_tt = 0;  // effects act on the region itself
        int32_t r_nk = 0;  // impulse kind; 0 sends none
        float r_np = 0.0f;
        float GravityFactorX = 1.0f, GravityFactorY = 1.0f, GravityFactorZ = 1.0f;
        float AddGravityX = 0.0f, AddGravityY = 0.0f, AddGravityZ = 0.0f;  // units of 9.8
        uint8_t LinearEffect = 0, LinearIsRelative = 1;
        float LinearFieldX = 0.0f, LinearFieldY = 0.0f, LinearFieldZ = 0.0f;
        uint8_t PointEffect = 0;
        float PointField = 0.0f, PointRamp = 0.0f;
        uint8_t AxialEffect = 0, AxialIsRelative = 1;
        float AxialFieldX = 0.0f, AxialFieldY = 0.0f, AxialFieldZ = 0.0f;
        float AxialRampX = 0.0f, AxialRampY = 0.0f, AxialRampZ = 0.0f;
        uint8_t PlanarEffect = 0, PlanarIsRelative = 1;
        float PlanarFieldX = 0.0f, PlanarFieldY = 0.0f, PlanarFieldZ = 0.0f;
        float PlanarRampX = 0.0f, PlanarRampY = 0.0f, PlanarRampZ = 0.0f;
        uint8_t CircularEffect = 0, CircularIsRelative = 1;
        float CircularFieldX = 0.0f, CircularFieldY = 0.0f, CircularFieldZ = 0.0f;
        float CircularRampX = 0.0f, CircularRampY = 0.0f, CircularRampZ = 0.0f;
        uint8_t PathEffect = 0;
        float PathField = 0.0f, PathRamp = 0.0f;
        float PathInField = 0.0f, PathInRamp = 0.0f;
        int32_t PathInIsH = 0;  // the pull toward the path is horizontal only
    };

    Region(const char* name, const char* typeKey, const char* meshFile, Shape shape);
    ~Region() override;

    const ClassInfo* GetClassInfo() const override;
    // With a path field the path gives the field's lines, its times set by
    // the nodes' places along the first-to-last axis; else the actor's.
    void FollowPath(Path* path) override;
    bool ReadProperty(PropertyReader& reader) override;
    // The common set-up, then the shape of the kind from the scale, which
    // is reset to 1.
    void Initialise() override;
    // Only regions (category 0x80), never itself or one that holds it;
    // 1 when registered.
    virtual int32_t RegisterActor(Actor* actor, int32_t first);

    // The fields on an actor over dt; gravity (the physics step's pending
    // acceleration) may change; weight scales buoyancy. Always 1.
    virtual int32_t ApplyFields(Actor* actor, float dt, Vec3& gravity, float weight);
    // 0 when off; else the sub-regions (second list, then first), else the
    // region's own shapes.
    int32_t ContainsPoint(const Vec3& point);
    // The region that owns this one, or null.
    Region* GetOwnerRegion() const;
    // The owner of owners: the region the level's queries ask.
    Region* GetTopRegion();

    // The drag of an actor's fluid ("DragE"), 0 without one.
    static float GetFluidDrag(const Actor* actor);
    // The first actor whose fluid has a density above 0, else null.
    static Actor* FindFluidActor(const PtrVector<Actor>& actors);

    Data& GetData() { return m_data; }
    Path* GetFieldPath() const { return m_fieldPath; }

    Shape shape;

private:
    void CommonSetup();
    // Whether `region` is reachable from this one through the lists.
    bool Holds(const Actor* region);
    void ApplyMode(uint8_t mode, Actor* target, const Vec3& field, float dt);
    void ApplyPathField(Actor* target, float dt);

    Data m_data;
    ActorRef m_ownerRegion;
    List<ActorRef> m_registeredA;
    List<ActorRef> m_registeredB;
    Path* m_fieldPath = nullptr;  // the level's

    static const PropertyTableRow s_properties[];
};
