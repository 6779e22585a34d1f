/*
 * Builds a camera shake from the given values, places it at the point and adds it to the level
 * without a parent; returns null when memory runs out.
 */
#include <new>

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/CameraShake.h"

Actor* Level::CreateCameraShake(float duration, int32_t mode, uint32_t axes, float strength, float farStrength,
    float radius, const Vec3& point, float speed, float unusedA, float unusedB)
{
    CameraShake* shake
        = new (std::nothrow) CameraShake(duration, mode, axes, strength, farStrength, radius, speed, unusedA, unusedB);
    if (!shake)
        return nullptr;
    shake->SetPosition(point);
    AddActor(shake, nullptr);
    return shake;
}
