#pragma once
// The manager of a level's spring chains.
#include "Shared/World/Core/Actor/Actor.h"

class SpringManager : public Actor {
public:
    static const ClassInfo s_classInfo;

    SpringManager(const char* name, const char* typeKey, const char* meshFile);
    ~SpringManager() override;

    const ClassInfo* GetClassInfo() const override;
};
