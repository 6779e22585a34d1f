#include "Shared/World/Simulation/Cameras/CameraPath.h"

const ClassInfo CameraPath::s_classInfo = { &CameraAttractorBase::s_classInfo };

CameraPath::CameraPath(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraPath::~CameraPath() = default;

const ClassInfo* CameraPath::GetClassInfo() const
{
    return &s_classInfo;
}
