#pragma once
// The remote-controlled device: a device in "Idle" whose view the player's
// camera can take. Its speeds and offsets are read and kept for the data;
// the class itself uses none of them.
#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/DeviceAI.h"

class RCDevice : public DeviceAI {
public:
    RCDevice(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile) {}
    ~RCDevice() override = default;

    bool ReadProperty(PropertyReader& reader) override;
    // DeviceAI's, then "Idle".
    void Initialise() override;
    void SetVisualAndBounds(AsyncResourceHandle* handle) override { Actor::SetVisualAndBounds(handle); }

    // The vector turned about x by the pitch offset (or not at all), about
    // y by the device's yaw and about z by its roll, each plus its view
    // offset when asked.
    Vec3 GetViewTarget(const Vec3& vector, bool usePitchOffset, bool addOffsets);
    // The point a device looks at: the offset taken in its frame, unscaled
    // (the camera that follows the device looks 1000 ahead). The offset
    // itself without a device.
    static Vec3 GetViewTarget(Actor* device, const Vec3& offset);

    // ---- Members, in order ----
    float turningSpeed = 0.0f;   // "TurningSpeed", degrees in data
    float movementSpeed = 0.0f;  // "MovementSpeed"
    float offsetX = 0.0f;        // "OffsetX"
    float offsetY = 0.0f;        // "OffsetY"
    float offsetZ = 0.0f;        // "OffsetZ"
    Vec3 viewAngleOffsets{0.0f, 0.0f, 0.0f};

private:
    static const PropertyTableRow s_properties[];
};
