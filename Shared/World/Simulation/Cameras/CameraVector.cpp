#include "Shared/World/Simulation/Cameras/CameraVector.h"

const ClassInfo CameraVector::s_classInfo = {&CameraAttractorBase::s_classInfo};

CameraVector::CameraVector(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraVector::~CameraVector() = default;

const ClassInfo* CameraVector::GetClassInfo() const
{
    return &s_classInfo;
}
