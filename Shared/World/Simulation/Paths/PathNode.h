#pragma once
// One node of a path: where it lies, how it may turn and scale the rider,
// how long the path takes to reach it and dwells there, and the
// Kochanek-Bartels parameters of the segment that leaves it. Times and
// spline coefficients may be given in data, but the path computes them
// again after reading.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class PropertyReader;

// The node's fields, in order; a plain record so that the property table
// can name their places.
struct PathNodeFields {
    Vec3 position{0.0f, 0.0f, 0.0f};     // "Pos"
    Vec3 eulerAngles{0.0f, 0.0f, 0.0f};  // degrees; SetEulerDegrees only
    Vec3 scale{1.0f, 1.0f, 1.0f};        // "Scale"
    Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};  // "QRot"
    float arrivalRadius = 2.0f;          // "ArrivalRadius"
    float lookAhead = 2.0f;              // "LAT"
    float crossX = 0.0f;                 // "CrX"
    float crossY = 0.0f;                 // "CrY"
    float stopTime = 0.0f;               // "StopTime"
    int32_t hasRotation = 0;             // set when "QRot" was read
    int32_t hasScale = 0;                // set when "Scale" was read
    float time = 0.0f;                   // "Time": travel from the previous node
    float enterTime = 0.0f;              // "EnterTime"
    float exitTime = 0.0f;               // "ExitTime"
    float reverseEnterTime = 0.0f;       // "ReverseEnterTime"
    float reverseExitTime = 0.0f;        // "ReverseExitTime"
    float tension = 0.0f;                // "Tension"
    float bias = 0.0f;                   // "Bias"
    float continuity = 0.0f;             // "Continuity"
    // position(s) = A s^3 + B s^2 + C s + D of the segment to the next node.
    Vec3 splineA{0.0f, 0.0f, 0.0f};
    Vec3 splineB{0.0f, 0.0f, 0.0f};
    Vec3 splineC{0.0f, 0.0f, 0.0f};
    Vec3 splineD{0.0f, 0.0f, 0.0f};
    float segmentLength = 0.0f;          // of the segment ending here
};

class PathNode : public PathNodeFields {
public:
    WORLD_ALLOCATED_CLASS

    PathNode() = default;
    virtual ~PathNode() = default;

    // Its table; "QRot" and "Scale" also set the has-rotation and has-scale
    // flags. True when the key was taken.
    virtual bool ReadProperty(PropertyReader& reader);

    // Stores the angles and rebuilds the rotation: about Z, then X, then Y.
    void SetEulerDegrees(float x, float y, float z);

    const Vec3& GetPosition() const { return position; }
    float GetArrivalRadius() const { return arrivalRadius; }
};
