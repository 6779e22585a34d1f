#pragma once
// A water surface actor.
#include "Shared/World/Core/Actor/Actor.h"

class Water : public Actor {
public:
    static const ClassInfo s_classInfo;

    Water(const char* name, const char* typeKey, const char* meshFile);
    ~Water() override;

    const ClassInfo* GetClassInfo() const override;
};
