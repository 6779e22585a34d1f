#pragma once
// A camera attractor around a point.
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraAttractor : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    CameraAttractor(const char* name, const char* typeKey, const char* meshFile);
    ~CameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
};
