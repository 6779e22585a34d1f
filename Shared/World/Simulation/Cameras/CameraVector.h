#pragma once
// A camera attractor along a direction.
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraVector : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    CameraVector(const char* name, const char* typeKey, const char* meshFile);
    ~CameraVector() override;

    const ClassInfo* GetClassInfo() const override;
};
