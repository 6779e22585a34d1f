/*
 * Gives the language's two fixed values as functions that ignore the formula context.
 */
#include "Shared/Particle/Formula/FormulaTable.h"

float FormulaConstantOne()
{
    return 1.0f;
}

float FormulaConstantZero()
{
    return 0.0f;
}
