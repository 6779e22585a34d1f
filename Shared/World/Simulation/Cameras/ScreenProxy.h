#pragma once
// The actor that stands for the screen in a level shown on a screen: it
// becomes its level's screen proxy when initialised, and the level's
// default camera and listener look at it. It is updated always, from
// construction; the last one initialised in a level wins.
#include "Shared/World/Core/Actor/Actor.h"

class ScreenProxy : public Actor {
public:
    static const ClassInfo s_classInfo;

    ScreenProxy(const char* name, const char* typeKey, const char* meshFile);
    ~ScreenProxy() override;

    const ClassInfo* GetClassInfo() const override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
};
