/*
 * Resets a level's script variables to 0; a null array is ignored.
 */
#include "Shared/World/Events/Script/ExpressionVariables.h"

void ClearExpressionVariables(float* variables)
{
    if (!variables)
        return;
    for (int32_t i = 0; i < kExpressionVariableCount; ++i)
        variables[i] = 0.0f;
}
