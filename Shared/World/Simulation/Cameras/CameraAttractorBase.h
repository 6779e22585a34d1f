#pragma once
// The base of the actors that feed position and look-at targets into a
// camera, with a strength that ramps on and off.
#include "Shared/World/Core/Actor/Actor.h"

class CameraAttractorBase : public Actor {
public:
    static const ClassInfo s_classInfo;

    CameraAttractorBase(const char* name, const char* typeKey, const char* meshFile);
    ~CameraAttractorBase() override;

    const ClassInfo* GetClassInfo() const override;
};
