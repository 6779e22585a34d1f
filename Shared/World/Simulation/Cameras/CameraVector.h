#pragma once
// "CameraVector": holds the camera at a fixed offset from the player (the
// actor's own -z axis at initialisation), in world axes, or orbiting with
// the player's heading when not WorldRelative.
#include <cstdint>

#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraVector : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    // The share of the angle to the wanted offset the orbit turns a frame,
    // and the squared distance it counts as arrived within.
    static constexpr float kOrbitRate = 0.005f;
    static constexpr float kOrbitTolerance = 0.001f;

    CameraVector(const char* name, const char* typeKey, const char* meshFile);
    ~CameraVector() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;

    // Places the actor at the player plus the offset (see the class note).
    void PlaceAtOffset();

    Vec3 offset{0.0f, 0.0f, -5.0f}; // replaced at initialisation
    int32_t WorldRelative = 1;
};
