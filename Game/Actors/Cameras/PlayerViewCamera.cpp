#include "Game/Actors/Cameras/PlayerViewCamera.h"

const ClassInfo PlayerViewCamera::s_classInfo = {&BlendedCamera::s_classInfo};

PlayerViewCamera::PlayerViewCamera(const char* name)
    : BlendedCamera(name)
{
}

PlayerViewCamera::~PlayerViewCamera() = default;

const ClassInfo* PlayerViewCamera::GetClassInfo() const
{
    return &s_classInfo;
}

void PlayerViewCamera::RefreshTransform() { }
