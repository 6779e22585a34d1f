/*
 * Compiles a short arithmetic text into stack code and runs it. CompileExpression lets Compiler
 * parse the text by recursive descent, emitting each operator after its operands, then stores the
 * code and the float constants one after the other in a single String. StackNeeded measures the
 * finished code, and m_compiled is set only when the text parsed and everything fits.
 * EvaluateExpression relies on that flag and checks no upper stack bound itself, so a new opcode
 * needs its stack effect in StackNeeded as well as its case in the evaluator. The code has no
 * jumps and runs once from front to end.
 */
#include "Shared/World/Events/Script/ScriptExpression.h"

#include <charconv>
#include <cmath>
#include <cstring>


namespace {

// Decides where a word ends: "M12" is not M1 followed by 2, and "maximum" is not max.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Backtracking recursive descent: every rule that fails puts the text
// position, the code and the constants back where it started.
class Compiler {
public:
    explicit Compiler(const char* text) : m_text(text) {}

    // True when the whole text is one list; the end opcode follows in any case.
    bool Run()
    {
        bool parsed = List();
        SkipBlanks();
        parsed = parsed && m_text[m_at] == '\0';
        Emit(ScriptExpression::kEnd);
        return parsed;
    }

    uint8_t code[ScriptExpression::kCodeCapacity];
    int32_t codeLength = 0;
    float constants[ScriptExpression::kConstantCapacity];
    int32_t constantCount = 0;
    bool overflow = false;

private:
    struct Mark {
        int32_t at;
        int32_t code;
        int32_t constants;
    };

    Mark Save() const { return {m_at, codeLength, constantCount}; }
    // Returns false so that a rule can undo its work and fail in one expression. The nesting depth
    // is not restored, because each successful Enter has its own Leave.
    bool Fail(const Mark& mark)
    {
        m_at = mark.at;
        codeLength = mark.code;
        constantCount = mark.constants;
        return false;
    }

    void SkipBlanks()
    {
        while (m_text[m_at] == ' ' || m_text[m_at] == '\t')
            ++m_at;
    }

    // The symbol after blanks; the position moves past it only on a match.
    bool Symbol(const char* symbol)
    {
        SkipBlanks();
        size_t length = std::strlen(symbol);
        if (std::strncmp(m_text + m_at, symbol, length) != 0)
            return false;
        m_at += int32_t(length);
        return true;
    }

    // A keyword in any case, not followed by a letter, digit or underscore.
    bool Keyword(const char* word)
    {
        SkipBlanks();
        int32_t i = 0;
        for (; word[i]; ++i) {
            char c = m_text[m_at + i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != word[i])
                return false;
        }
        if (IsWordChar(m_text[m_at + i]))
            return false;
        m_at += i;
        return true;
    }

    void Emit(uint8_t byte)
    {
        if (codeLength >= ScriptExpression::kCodeCapacity) {
            overflow = true;
            return;
        }
        code[codeLength++] = byte;
    }

    void Emit(uint8_t op, uint8_t operand)
    {
        Emit(op);
        Emit(operand);
    }

    // Nesting of parentheses, calls and assignments, which recurse.
    bool Enter()
    {
        // Bounds the recursion, so a text with very many "(" fails instead of running out of
        // stack. After false there must be no Leave.
        if (m_depth >= ScriptExpression::kMaxNesting)
            return false;
        ++m_depth;
        return true;
    }
    void Leave() { --m_depth; }

    // "M1" to "M10" ("m" also): the variable's number, else 0.
    int32_t Variable()
    {
        SkipBlanks();
        const char* at = m_text + m_at;
        if (at[0] != 'M' && at[0] != 'm')
            return 0;
        int32_t number = 0;
        int32_t length = 0;
        // Tested first, for "M1" followed by "0" would be refused as a longer word. "M0" and "M11"
        // give 0.
        if (at[1] == '1' && at[2] == '0') {
            number = 10;
            length = 3;
        } else if (at[1] >= '1' && at[1] <= '9') {
            number = at[1] - '0';
            length = 2;
        }
        if (number == 0 || IsWordChar(at[length]))
            return 0;
        m_at += length;
        return number;
    }

    // Items leave their values on the stack and the end opcode returns the top, so "M1 = 2, M1 +
    // 3" gives 5. A comma with nothing valid after it is given back, and Run or the closing
    // parenthesis then fails on it.
    bool List()
    {
        if (!Assign())
            return false;
        for (;;) {
            Mark mark = Save();
            if (!Symbol(","))
                return true;
            if (!Assign()) {
                Fail(mark);
                return true;
            }
        }
    }

    bool Assign()
    {
        Mark mark = Save();
        // An "=" followed by another is a comparison: "M1 == 3" goes back to the start and is read
        // by Logic.
        if (int32_t variable = Variable()) {
            SkipBlanks();
            if (m_text[m_at] == '=' && m_text[m_at + 1] != '=' && Enter()) {
                ++m_at;
                // Recursion groups from the right, and kStore keeps its value on the stack: "M1 =
                // M2 = 3" stores 3 in M2, then in M1.
                bool right = Assign();
                Leave();
                if (right) {
                    Emit(ScriptExpression::kStore, uint8_t(variable));
                    return true;
                }
            }
            Fail(mark);
        }
        return Logic();
    }

    // Both sides are computed before the opcode runs, so there is no short circuit: "M1 and (M2 =
    // 3)" sets M2 even when M1 is 0.
    bool Logic()
    {
        Mark mark = Save();
        if (!Compare())
            return false;
        const char* chain = nullptr;
        for (;;) {
            Mark before = Save();
            const char* word = Keyword("and") ? "and" : (Keyword("or") ? "or" : nullptr);
            if (!word)
                return true;
            // "and" and "or" do not mix without parentheses.
            if (chain && chain != word)
                return Fail(mark);
            chain = word;
            if (!Compare()) {
                Fail(before);
                return true;
            }
            Emit(word[0] == 'a' ? ScriptExpression::kAnd : ScriptExpression::kOr);
        }
    }

    bool Compare()
    {
        if (!Sum())
            return false;
        // Two-character symbols come first; otherwise ">=" would be taken as ">" and leave "="
        // behind.
        static const struct {
            const char* symbol;
            uint8_t op;
        } kOps[] = {
            {"==", ScriptExpression::kEqual}, {"!=", ScriptExpression::kNotEqual},
            {">=", ScriptExpression::kGreaterEqual}, {"<=", ScriptExpression::kLessEqual},
            {">", ScriptExpression::kGreater}, {"<", ScriptExpression::kLess},
        };
        // Comparisons group from the left and yield 1 or 0: "3 > 2 > 1" ends as 1 > 1 and gives 0.
        for (;;) {
            Mark before = Save();
            // 0 means no operator found, so no operator's opcode may be 0; Sum and Term rely on
            // this too.
            uint8_t op = 0;
            for (const auto& each : kOps) {
                if (Symbol(each.symbol)) {
                    op = each.op;
                    break;
                }
            }
            if (op == 0)
                return true;
            if (!Sum()) {
                Fail(before);
                return true;
            }
            Emit(op);
        }
    }

    bool Sum()
    {
        if (!Term())
            return false;
        // Grouping from the left makes "8 - 3 - 2" give 3. An operator without a right side is
        // given back, so "2 +" leaves "+" as text that Run refuses.
        for (;;) {
            Mark before = Save();
            uint8_t op = Symbol("+") ? ScriptExpression::kAdd : (Symbol("-") ? ScriptExpression::kSubtract : 0);
            if (op == 0)
                return true;
            if (!Term()) {
                Fail(before);
                return true;
            }
            Emit(op);
        }
    }

    // Called from Sum, so that it binds tighter: "2 + 3 * 4" emits 2, 3, 4, multiply, add and
    // gives 14.
    bool Term()
    {
        if (!Unary())
            return false;
        for (;;) {
            Mark before = Save();
            uint8_t op = Symbol("*")   ? ScriptExpression::kMultiply
                         : Symbol("/") ? ScriptExpression::kDivide
                         : Symbol("%") ? ScriptExpression::kRemainder
                                       : 0;
            if (op == 0)
                return true;
            if (!Unary()) {
                Fail(before);
                return true;
            }
            Emit(op);
        }
    }

    // A sign applies to one primary; two signs in a row are an error.
    bool Unary()
    {
        Mark mark = Save();
        if (Symbol("+"))
            return Primary() || Fail(mark);
        if (Symbol("-")) {
            if (!Primary())
                return Fail(mark);
            Emit(ScriptExpression::kNegate);
            return true;
        }
        return Primary();
    }

    bool Primary()
    {
        Mark mark = Save();
        if (Symbol("(")) {
            if (Enter()) {
                bool inside = List() && Symbol(")");
                Leave();
                if (inside)
                    return true;
            }
            Fail(mark);
        }
        bool isMax = false;
        if (Keyword("min") || (isMax = Keyword("max"))) {
            if (Call(isMax ? ScriptExpression::kMax : ScriptExpression::kMin))
                return true;
            Fail(mark);
        }
        if (int32_t variable = Variable()) {
            Emit(ScriptExpression::kLoad, uint8_t(variable));
            return true;
        }
        if (Keyword("x")) {
            Emit(ScriptExpression::kInput);
            return true;
        }
        return Number() || Fail(mark);
    }

    // "(" assign { "," assign } ")" after min or max.
    bool Call(uint8_t op)
    {
        if (!Symbol("(") || !Enter())
            return false;
        int32_t count = 0;
        bool done = false;
        if (Assign()) {
            count = 1;
            for (;;) {
                Mark before = Save();
                if (!Symbol(","))
                    break;
                if (!Assign()) {
                    Fail(before);
                    break;
                }
                ++count;
            }
            done = Symbol(")") && count <= ScriptExpression::kMaxArguments;
        }
        Leave();
        // The operand tells how many values to take: "max(4, 9, 2)" pushes three and emits kMax
        // with 3.
        if (done)
            Emit(op, uint8_t(count));
        return done;
    }

    // Decimal digits, optionally "." and more digits; a leading "." too.
    bool Number()
    {
        SkipBlanks();
        const char* at = m_text + m_at;
        int32_t i = 0;
        bool digits = false;
        bool whole = false;  // a non-zero digit before the point
        while (IsDigit(at[i])) {
            whole = whole || at[i] != '0';
            digits = true;
            ++i;
        }
        if (at[i] == '.') {
            int32_t j = i + 1;
            while (IsDigit(at[j]))
                ++j;
            // "5." and ".5" are numbers, a lone "." is not. There is no exponent: "1e3" stops
            // after the 1.
            if (digits || j > i + 1) {
                i = j;
                digits = true;
            }
        }
        if (!digits)
            return false;
        m_at += i;
        if (constantCount >= ScriptExpression::kConstantCapacity) {
            overflow = true;
        } else {
            // The float nearest to the literal's value; one beyond the
            // float range is infinite, one below it is 0.
            float value = 0.0f;
            // from_chars reports the same error for too large and too small; a non-zero digit
            // before the point tells them apart.
            if (std::from_chars(at, at + i, value, std::chars_format::fixed).ec != std::errc())
                value = whole ? INFINITY : 0.0f;
            constants[constantCount] = value;
            ++constantCount;
        }
        // The index is one byte, so kConstantCapacity may not exceed 256. Equal literals each take
        // their own constant.
        Emit(ScriptExpression::kConstant, uint8_t(constantCount - 1));
        return true;
    }

    const char* m_text;
    int32_t m_at = 0;
    int32_t m_depth = 0;
};

// The most values the code leaves on the stack at once.
int32_t StackNeeded(const uint8_t* code, int32_t length)
{
    int32_t depth = 0;
    int32_t most = 0;
    // One pass is exact because the code has no jumps. "1 + 2 * 3" goes through depths 1, 2, 3, 2,
    // 1 and needs 3.
    for (int32_t pc = 0; pc < length;) {
        uint8_t op = code[pc++];
        switch (op) {
        case ScriptExpression::kStore:
            ++pc;
            break;
        case ScriptExpression::kLoad:
        case ScriptExpression::kConstant:
            ++pc;
            ++depth;
            break;
        case ScriptExpression::kInput:
            ++depth;
            break;
        case ScriptExpression::kNegate:
        case ScriptExpression::kEnd:
            break;
        case ScriptExpression::kMax:
        case ScriptExpression::kMin:
            // Takes n values and leaves one: with 3 arguments the depth falls by 2.
            depth -= code[pc++] - 1;
            break;
        // The two-operand opcodes: two values out, one in. An opcode with another effect needs its
        // own case.
        default:
            --depth;
            break;
        }
        if (depth > most)
            most = depth;
    }
    return most;
}

} // namespace

float ScriptExpression::GetConstant(int32_t index) const
{
    float value = 0.0f;
    if (m_constants && index >= 0 && index < m_constantCount)
        std::memcpy(&value, m_constants + index * 4, 4);
    return value;
}

bool CompileExpression(ScriptExpression& out, const char* text)
{
    Compiler compiler(text ? text : "");
    bool parsed = compiler.Run();
    // Overflow is tested first: cut code may end between an opcode and its operand, which
    // StackNeeded would read past.
    bool fits = !compiler.overflow && StackNeeded(compiler.code, compiler.codeLength) <= ScriptExpression::kStackSize;

    String bytes;
    bytes.Append(reinterpret_cast<const char*>(compiler.code), uint32_t(compiler.codeLength));
    // When the end opcode found no room the last byte becomes one, so that the stored code ends in
    // any case.
    if (compiler.overflow && compiler.codeLength == ScriptExpression::kCodeCapacity)
        bytes.Data()[compiler.codeLength - 1] = char(ScriptExpression::kEnd);
    // Rounds the start of the constants up to a multiple of 4: 9 bytes of code put them at 12.
    while (bytes.Length() % 4 != 0)
        bytes.AppendChar(' ');
    int32_t constantsAt = bytes.Length();
    bytes.Append(reinterpret_cast<const char*>(compiler.constants), uint32_t(compiler.constantCount) * 4);
    out.m_bytes.Swap(bytes);
    // Taken after the swap, because it points into out's own text; changing m_bytes makes it
    // stale.
    out.m_constants = out.m_bytes.CStr() + constantsAt;
    out.m_constantCount = compiler.constantCount;
    // The output is filled even on failure; this flag alone keeps such code from running.
    out.m_compiled = parsed && fits;
    return out.m_compiled;
}

// The variables array needs room for index 10, since the operands are 1 to 10; it is not checked
// for null.
float EvaluateExpression(float* variables, const ScriptExpression& expression, float x)
{
    if (!expression.m_compiled)
        return 0.0f;
    const char* constants = expression.m_constants;
    float stack[ScriptExpression::kStackSize];
    int32_t top = 0;  // the number of values on the stack
    const uint8_t* pc = reinterpret_cast<const uint8_t*>(expression.m_bytes.CStr());
    for (;;) {
        const uint8_t op = *pc++;
        // The top value is the right operand and the one under it the left. The guards cover
        // opcodes that run while the stack holds fewer than two.
        float b = top > 0 ? stack[top - 1] : 0.0f;
        float a = top > 1 ? stack[top - 2] : 0.0f;
        switch (op) {
        case ScriptExpression::kEnd:
            return top > 0 ? stack[top - 1] : 0.0f;
        case ScriptExpression::kStore:
            variables[*pc++] = b;
            continue;
        case ScriptExpression::kLoad:
            stack[top++] = variables[*pc++];
            continue;
        case ScriptExpression::kInput:
            stack[top++] = x;
            continue;
        case ScriptExpression::kConstant:
            // The pool need not be aligned inside the text.
            std::memcpy(&stack[top++], constants + size_t(*pc++) * 4, 4);
            continue;
        case ScriptExpression::kNegate:
            stack[top - 1] = -b;
            continue;
        case ScriptExpression::kMax:
        case ScriptExpression::kMin: {
            const int32_t count = *pc++;
            // The arguments are the top count values. Only a strictly better one replaces best, so
            // a not-a-number is kept when first and passed over later.
            float best = stack[top - count];
            for (int32_t i = top - count + 1; i < top; ++i) {
                if (op == ScriptExpression::kMax ? stack[i] > best : stack[i] < best)
                    best = stack[i];
            }
            top -= count - 1;
            stack[top - 1] = best;
            continue;
        }
        default:
            break;
        }
        float result = 0.0f;
        switch (op) {
        case ScriptExpression::kAdd: result = a + b; break;
        case ScriptExpression::kSubtract: result = a - b; break;
        case ScriptExpression::kMultiply: result = a * b; break;
        case ScriptExpression::kDivide: result = a / b; break;
        case ScriptExpression::kRemainder: {
            // Truncated toward zero first, in doubles so that no operand
            // overflows an integer; a divisor of 0 gives 0.
            double divisor = std::trunc(double(b));
            // 7.9 % 3.5 is 7 % 3 and gives 1; the sign is that of the left operand, so -7 % 3
            // gives -1; a divisor of 0.5 truncates to 0 and gives 0.
            result = divisor == 0.0 ? 0.0f : float(std::fmod(std::trunc(double(a)), divisor));
            break;
        }
        case ScriptExpression::kEqual: result = a == b ? 1.0f : 0.0f; break;
        case ScriptExpression::kNotEqual: result = a != b ? 1.0f : 0.0f; break;
        case ScriptExpression::kGreater: result = a > b ? 1.0f : 0.0f; break;
        case ScriptExpression::kGreaterEqual: result = a >= b ? 1.0f : 0.0f; break;
        case ScriptExpression::kLess: result = a < b ? 1.0f : 0.0f; break;
        case ScriptExpression::kLessEqual: result = a <= b ? 1.0f : 0.0f; break;
        case ScriptExpression::kAnd: result = a != 0.0f && b != 0.0f ? 1.0f : 0.0f; break;
        case ScriptExpression::kOr: result = a != 0.0f || b != 0.0f ? 1.0f : 0.0f; break;
        default: return 0.0f;
        }
        --top;
        stack[top - 1] = result;
    }
}
