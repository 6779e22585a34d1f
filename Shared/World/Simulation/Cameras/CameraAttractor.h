#pragma once
// The engine's plain camera attractor ("CameraAttractor"): it makes the
// level's blended camera look at the attractor's position (AffectsTarget),
// or moves the camera there, damping the lower target types by its
// strength.
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraAttractor : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    CameraAttractor(const char* name, const char* typeKey, const char* meshFile);
    ~CameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Initialise() override;
    void TurnOn() override;
};
