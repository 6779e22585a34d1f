#pragma once
// An invisible level actor that guides the AIs: retreat and goto markers,
// facing markers, stand, assault and cover points. Declared here with its
// class record and its marker type, which the game actor base reads; the
// level actors fill it in.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class AIMarker : public Actor {
public:
    // MARKER_TYPE values: the retreat marker and the goto object an AI
    // takes, and the facing marker handed to a game actor.
    static constexpr int32_t kRetreat = 0;
    static constexpr int32_t kGoto = 2;
    static constexpr int32_t kFacing = 3;

    static const ClassInfo s_classInfo;

    AIMarker() = default;
    AIMarker(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile) {}
    ~AIMarker() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }

    int32_t markerType = 0;  // "MARKER_TYPE"
};
