#pragma once
// A split region: a root actor whose child list holds the region's actors,
// whose visuals are loaded and released on demand.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class Actor;

struct PendingActor {
    Actor* root = nullptr;
    String typeName;
    String name;
    int32_t state = 0;  // 0 idle, 1 loading, 3 ready
    int32_t keep = 0;
    int32_t visible = 0;
    int32_t active = 0;

    void StartLoading();
    void SetVisible(bool on);
    void SetActive(bool on);
    void Cancel();
    // Loading and every visual of the tree ready: ready.
    void Update();
};
