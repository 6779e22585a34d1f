#pragma once
// The level's script variables M1 to M10 (index 0 is not used), which the
// expression language and several events read and write.
#include <cstdint>

constexpr int32_t kExpressionVariableCount = 11;

// Sets all 11 floats to 0.
void ClearExpressionVariables(float* variables);
