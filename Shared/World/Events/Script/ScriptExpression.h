#pragma once
// A compiled script expression: the stack byte code of the expression
// language, ended by a 0 byte and padded with blanks to a multiple of four,
// followed by its constants as 32-bit floats. Expressions compute with the
// level's variables M1 to M10 and one input X that the caller supplies.
//
// Text that does not compile (a syntax error, text left over, or a program
// that would not fit: more than 1000 code bytes, 100 constants, 32 values on
// the stack, 255 arguments of min or max, or a nesting of parentheses,
// calls and assignments deeper than 64) leaves an expression that is never
// run: it evaluates to 0.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class ScriptExpression {
public:
    // Opcodes; those marked take one operand byte.
    enum Op : uint8_t {
        kEnd = 0,
        kStore = 1,     // variable number
        kLoad = 2,      // variable number
        kInput = 3,
        kConstant = 4,  // constant index
        kAdd = 5,
        kSubtract = 6,
        kMultiply = 7,
        kDivide = 8,
        kRemainder = 9,
        kNegate = 10,
        kEqual = 11,
        kNotEqual = 12,
        kGreater = 13,
        kGreaterEqual = 14,
        kLess = 15,
        kLessEqual = 16,
        kAnd = 17,
        kOr = 18,
        kMax = 19,      // argument count
        kMin = 20,      // argument count
    };

    // The limits of the program.
    static constexpr int32_t kCodeCapacity = 1000;
    static constexpr int32_t kConstantCapacity = 100;
    static constexpr int32_t kStackSize = 32;
    static constexpr int32_t kMaxArguments = 255;
    static constexpr int32_t kMaxNesting = 64;

    ScriptExpression() = default;
    // The constant pointer points into the expression's own text.
    ScriptExpression(const ScriptExpression&) = delete;
    ScriptExpression& operator=(const ScriptExpression&) = delete;

    // True when the last compilation succeeded; only then does it run.
    bool IsCompiled() const { return m_compiled; }
    // The code bytes, the padding and the constants.
    const String& GetBytes() const { return m_bytes; }
    int32_t GetConstantCount() const { return m_constantCount; }
    float GetConstant(int32_t index) const;

private:
    friend bool CompileExpression(ScriptExpression& out, const char* text);
    friend float EvaluateExpression(float* variables, const ScriptExpression& expression, float x);

    String m_bytes;
    const char* m_constants = nullptr;
    int32_t m_constantCount = 0;
    bool m_compiled = false;
};

// Compiles the text into out; true when the whole text is one valid
// expression list and it fits the program's limits. The output is written
// in any case.
bool CompileExpression(ScriptExpression& out, const char* text);
// Runs the expression against the level's 11 variables (M1 to M10 are
// elements 1 to 10) with the input x; the top value at the end, 0 for an
// expression that did not compile.
float EvaluateExpression(float* variables, const ScriptExpression& expression, float x);
