#pragma once
// A camera attractor on a circle.
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraCircle : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    CameraCircle(const char* name, const char* typeKey, const char* meshFile);
    ~CameraCircle() override;

    const ClassInfo* GetClassInfo() const override;
};
