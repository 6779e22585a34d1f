#pragma once
// The pteranodon orbit view (camera mode 7): a lagging look-at point and an
// eye behind it, both pulled by the bird's height in its corridor; no roll.
#include <cstdint>

#include "Game/Actors/Cameras/PlayerAttractorBase.h"

class FlightOrbitCameraAttractor : public PlayerAttractorBase {
public:
    static const ClassInfo s_classInfo;

    FlightOrbitCameraAttractor();
    ~FlightOrbitCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    int32_t m_firstUpdate = 1;
    Vec3 m_lookAt{0.0f, 0.0f, 0.0f};
    Vec3 m_eye{0.0f, 0.0f, 0.0f};
};
