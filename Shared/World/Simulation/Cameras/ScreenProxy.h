#pragma once
// The actor that stands for the screen in a level shown on a screen: it
// becomes its level's screen proxy when initialised, and the level's
// default camera and listener look at it.
#include "Shared/World/Core/Actor/Actor.h"

class ScreenProxy : public Actor {
public:
    static const ClassInfo s_classInfo;

    ScreenProxy(const char* name, const char* typeKey, const char* meshFile);
    ~ScreenProxy() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
};
