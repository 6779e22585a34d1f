#include "Shared/World/Simulation/Lighting/Light.h"

const ClassInfo Light::s_classInfo = {&Actor::s_classInfo};

Light::Light(const char* newName, const char* newTypeKey, const char* newMeshFile, uint32_t lightKind)
    : Actor(newName, newTypeKey, newMeshFile), kind(lightKind)
{
    category |= kCategoryLight;
}

Light::~Light() = default;

const ClassInfo* Light::GetClassInfo() const
{
    return &s_classInfo;
}
