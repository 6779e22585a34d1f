#pragma once
// Game code's hold on one bone (head and aim controllers): while enabled,
// the callback's matrix replaces the bone's local matrix.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

using BoneHookCallback = Matrix (*)(const Matrix& parent, const Matrix& local, const Vec3& localTranslation,
                                    int32_t bone, int32_t user);

struct BoneHook {
    int32_t enabled = 0;
    int32_t bone = 0;
    int32_t user = 0;
    BoneHookCallback callback = nullptr;
};
