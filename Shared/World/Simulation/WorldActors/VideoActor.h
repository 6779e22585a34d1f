#pragma once
// An actor that shows a video on its surface.
#include "Shared/World/Core/Actor/Actor.h"

class VideoActor : public Actor {
public:
    static const ClassInfo s_classInfo;

    VideoActor(const char* name, const char* typeKey, const char* meshFile);
    ~VideoActor() override;

    const ClassInfo* GetClassInfo() const override;
};
