#include "Shared/World/Simulation/Cameras/CameraCircle.h"

const ClassInfo CameraCircle::s_classInfo = {&CameraAttractorBase::s_classInfo};

CameraCircle::CameraCircle(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraCircle::~CameraCircle() = default;

const ClassInfo* CameraCircle::GetClassInfo() const
{
    return &s_classInfo;
}
