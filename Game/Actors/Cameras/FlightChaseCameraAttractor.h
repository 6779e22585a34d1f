#pragma once
// The pteranodon chase view (camera mode 8): a look-at point ahead of the
// bird and an eye behind it, both lagging, the eye held within a distance.
#include <cstdint>

#include "Game/Actors/Cameras/PlayerAttractorBase.h"

class FlightChaseCameraAttractor : public PlayerAttractorBase {
public:
    static const ClassInfo s_classInfo;

    FlightChaseCameraAttractor();
    ~FlightChaseCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    int32_t m_firstUpdate = 1;
    Vec3 m_lookAt{0.0f, 0.0f, 0.0f};
    Vec3 m_eye{0.0f, 0.0f, 0.0f};
};
