#pragma once
// A named, numbered spline path of a level, read from a "Path" object of an
// instance file. Actors follow it, cameras ride it, regions take their field
// lines from it; the game derives its own path from this class.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Simulation/Paths/PathSpline.h"

class PropertyReader;

class Path {
public:
    WORLD_ALLOCATED_CLASS

    Path() = default;
    virtual ~Path() = default;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // "Id", "Period", "UseScale", "UseRotation", "Normalize",
    // "StartAtClosestNode", "InstanceScale" and "Type" ("Open", "Closed",
    // "PingPong"; any other value refuses the key). True when taken.
    virtual bool ReadProperty(PropertyReader& reader);

    // The spline's evaluation, with the rotation only under "UseRotation"
    // and the scale only under "UseScale".
    int32_t Evaluate(float t, Vec3& position, Quaternion* rotation = nullptr, Vec3* scale = nullptr) const;

    PathSpline& GetSpline() { return spline; }
    const PathSpline& GetSpline() const { return spline; }
    const char* GetName() const { return name.CStr(); }
    int32_t GetId() const { return id; }
    bool StartsAtClosestNode() const { return startAtClosestNode != 0; }

    // ---- Members, in order ----
    PathSpline spline;
    String name;
    int32_t id = 0;
    int32_t startAtClosestNode = 0;
};
