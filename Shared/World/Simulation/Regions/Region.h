#pragma once
// The base of the force-field volumes (box, sphere, cylinder, split): an
// actor of the volume category with the shape of its kind.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class Region : public Actor {
public:
    enum Shape : int32_t { kBox = 1, kSphere = 2, kCylinder = 3, kSplit = 4 };

    static const ClassInfo s_classInfo;

    Region(const char* name, const char* typeKey, const char* meshFile, Shape shape);
    ~Region() override;

    const ClassInfo* GetClassInfo() const override;
    // The region's force fields on an actor inside it over dt: they may
    // change the pending gravity and the actor's motion, weighted by the
    // factor (a floating actor's buoyancy). The base region has no fields.
    virtual void ApplyFields(Actor* actor, float dt, Vec3& gravity, float factor);

    Shape shape;
};
