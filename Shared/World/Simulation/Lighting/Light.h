#pragma once
// A light actor of the light category; its kind bits say static or
// dynamic and point, sun, ambient, accent or directional.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class Light : public Actor {
public:
    enum KindBit : uint32_t {
        kStatic = 0x1,
        kDynamic = 0x2,
        kPoint = 0x4,
        kSun = 0x8,
        kAmbient = 0x20,
        kAccent = 0x40,
        kDirectional = 0x80,
    };

    static const ClassInfo s_classInfo;

    Light(const char* name, const char* typeKey, const char* meshFile, uint32_t kind);
    ~Light() override;

    const ClassInfo* GetClassInfo() const override;

    uint32_t kind;
};
