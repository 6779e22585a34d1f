#pragma once
// "CameraCircle": keeps the camera on a horizontal circle around the actor
// (radius half its x scale), on the side where the player is. Turned on it
// starts at the player's side; then it travels at most 90 degrees a
// second, slowing within 15 degrees of the player's side.
#include <cstdint>

#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraCircle : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    static constexpr float kAngularSpeed = 1.5707963f; // radians a second
    static constexpr float kSlowAngle = 0.2617994f; // 15 degrees

    CameraCircle(const char* name, const char* typeKey, const char* meshFile);
    ~CameraCircle() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    void TurnOn() override;

    // The angle of a point about the actor, and the circle's point at an
    // angle (at the actor's height when locked, else the player's plus
    // PlayerVerticalDifference).
    float AngleOf(const Vec3& point) const;
    Vec3 CirclePoint(float angle);
    // Moves currentPoint along the circle toward the player's side (only
    // with a target camera that has a target) and returns it.
    Vec3 ComputeCirclePoint(float dt);

    int32_t CameraYLocked = 0;
    float PlayerVerticalDifference = 0.0f;
    Vec3 goalPoint{0.0f, 0.0f, 0.0f};
    Vec3 currentPoint{0.0f, 0.0f, 0.0f};

private:
    // The target camera's target, else the camera's look-at point, else
    // the actor's own position.
    Vec3 PlayerPosition() const;
};
