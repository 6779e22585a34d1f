#pragma once
// A camera attractor along a path.
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

class CameraPath : public CameraAttractorBase {
public:
    static const ClassInfo s_classInfo;

    CameraPath(const char* name, const char* typeKey, const char* meshFile);
    ~CameraPath() override;

    const ClassInfo* GetClassInfo() const override;
};
