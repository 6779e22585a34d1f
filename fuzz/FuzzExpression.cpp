// Any text compiled as a script expression and, when it compiles, run with
// a few inputs. Checked: the compiler ends on every text (no deep
// recursion, no overflow of its areas); compiled code has its end opcode,
// a length that is a multiple of four and no more constants than the pool
// holds; the evaluator writes only M1 to M10, whatever the code.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Shared/World/Events/Script/ExpressionVariables.h"
#include "Shared/World/Events/Script/ScriptExpression.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    // The compiler reads a text up to its first NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptExpression expression;
    const bool compiled = CompileExpression(expression, text.c_str());
    const String& bytes = expression.GetBytes();
    if (bytes.Length() % 4 != 0 || expression.GetConstantCount() > ScriptExpression::kConstantCapacity)
        std::abort();
    if (!compiled)
        return 0;
    if (bytes.FindChar(char(ScriptExpression::kEnd)) < 0)
        std::abort();
    // Guards on both sides of the 11 variables.
    float memory[kExpressionVariableCount + 2];
    for (float& v : memory)
        v = 1.0f;
    float* variables = memory + 1;
    const float inputs[] = {0.0f, -3.5f, 1e30f, NAN};
    for (float x : inputs) {
        EvaluateExpression(variables, expression, x);
        if (memory[0] != 1.0f || memory[kExpressionVariableCount + 1] != 1.0f || variables[0] != 1.0f)
            std::abort();
    }
    return 0;
}
