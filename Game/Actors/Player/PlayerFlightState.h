#pragma once
// What the pteranodon flight update keeps from frame to frame and the
// flight cameras read: the bird's frame of its last move, its steering
// speeds, the corridor it flies in and the bank of its animation root.
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

struct PlayerFlightState {
    Vec3 velocity{0.0f, 0.0f, 0.0f};
    Vec3 lastVelocity{0.0f, 0.0f, 0.0f};
    float lateralSpeed = 0.0f;
    float verticalSpeed = 0.0f;
    float diveBonus = 0.0f;
    // Rows: right, up, back.
    Matrix orientation;
    Vec3 orientationUp{0.0f, 1.0f, 0.0f};
    // The frame of the last move: back is minus the normalised velocity.
    Vec3 moveBack{0.0f, 0.0f, 0.0f};
    Vec3 moveRight{0.0f, 0.0f, 0.0f};
    Vec3 moveUp{0.0f, 0.0f, 0.0f};
    // The nearest corridor point, its direction and frame, its cross values
    // (lateral, vertical) and the bird's offset from it (lateral, vertical,
    // along).
    Vec3 corridorPoint{0.0f, 0.0f, 0.0f};
    Vec3 corridorDirection{0.0f, 0.0f, -1.0f};
    Vec3 corridorRight{1.0f, 0.0f, 0.0f};
    Vec3 corridorUp{0.0f, 1.0f, 0.0f};
    float crossValues[2] = {0.0f, 0.0f};
    Vec3 corridorOffset{0.0f, 0.0f, 0.0f};
    // The Euler angles of the bird's animation root; z is the bank roll.
    Vec3 bankAngles{0.0f, 0.0f, 0.0f};
    // The roll the flight update gives the body each frame.
    float flightRoll = 0.0f;

    PlayerFlightState() { orientation.SetIdentity(); }

    // The vertical offset over the vertical cross value; 0 without a
    // corridor (a cross value of 0).
    float CorridorRatio() const
    {
        return crossValues[1] != 0.0f ? corridorOffset.y / crossValues[1] : 0.0f;
    }
};
