#pragma once
// The pteranodon cockpit view (camera mode 6): the eye sits at a fixed
// offset on the bird and looks 1000 along its flight.
#include <cstdint>

#include "Game/Actors/Cameras/PlayerAttractorBase.h"

class FlightCockpitCameraAttractor : public PlayerAttractorBase {
public:
    static const ClassInfo s_classInfo;

    FlightCockpitCameraAttractor();
    ~FlightCockpitCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    int32_t m_firstUpdate = 1;
    Vec3 m_lookAt{0.0f, 0.0f, 0.0f};
    Vec3 m_eye{0.0f, 0.0f, 0.0f};
};
