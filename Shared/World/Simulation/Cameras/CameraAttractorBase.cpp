#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

const ClassInfo CameraAttractorBase::s_classInfo = {&Actor::s_classInfo};

CameraAttractorBase::CameraAttractorBase(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

CameraAttractorBase::~CameraAttractorBase() = default;

const ClassInfo* CameraAttractorBase::GetClassInfo() const
{
    return &s_classInfo;
}
