/*
 * Evaluates formula texts in one pass, without building a tree, and looks up ready-made functions
 * for texts the table knows. Run cuts the text into operands and operators; Name resolves words to
 * a value or a function code; Operator keeps a stack of operators waiting for their right side and
 * applies them through Apply once a weaker or equal one arrives. m_value and m_pending carry the
 * current operand between these steps. Variables are read from g_formulaContext, so the caller
 * must fill that before Evaluate; Find needs no context.
 */
#include "Shared/Particle/Formula/ParticleFormula.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Formula/FormulaOperations.h"

namespace {

enum OperatorKind : uint8_t { NotAnOperator, Binary, Prefix, Grouping, EndOfText };

// A higher level binds tighter. Characters that no Set call names keep kind 0, NotAnOperator.
struct OperatorInfo {
    uint8_t kind;
    uint8_t level;
};

// Each operator's one-character code: '=' is ==, '#' !=, '{' <=, '}' >=, '~'
// the prefix minus, a blank the end of the text; letters are the functions.
struct OperatorTable {
    OperatorInfo info[128] = {};

    constexpr OperatorTable()
    {
        Set("()", Grouping, 1);
        Set(" ", EndOfText, 2);
        Set("|&", Binary, 3);
        Set("=#<{>}", Binary, 4);
        Set("+-", Binary, 5);
        Set("*/%\\", Binary, 6);
        Set("^", Binary, 7);
        // Prefix operators bind tighter than ^, so -2^2 is (-2)^2, which gives 4.
        Set("~!qudsctSCTlLefra", Prefix, 8);
    }

    constexpr void Set(const char* codes, OperatorKind kind, uint8_t level)
    {
        for (; *codes; ++codes)
            info[uint8_t(*codes)] = { uint8_t(kind), level };
    }
};

constexpr OperatorTable kOperators;

struct NamedFunction {
    const char* name;
    char code;
};

constexpr NamedFunction kFunctions[] = {
    { "sqrt", 'q' },
    { "sqr", 'u' },
    { "rad", 'd' },
    { "sin", 's' },
    { "cos", 'c' },
    { "tan", 't' },
    { "asin", 'S' },
    { "acos", 'C' },
    { "atan", 'T' },
    { "log", 'l' },
    { "ln", 'L' },
    { "ceil", 'e' },
    { "floor", 'f' },
    { "round", 'r' },
    { "abs", 'a' },
};

// An operator waiting for its right side, with the value that stood before it. Apply ignores left
// for prefix codes, and a closing bracket drops it; in the end entry it is the result of the whole
// text.
struct StackEntry {
    char code;
    float left;
};

enum class Outcome { Value, Error, RandomCall };

float Apply(char code, float l, float v)
{
    switch (code) {
    case '+':
        return l + v;
    case '-':
        return l - v;
    case '*':
        return l * v;
    case '/':
        return FormulaDivide(l, v);
    case '%':
        return FormulaModulo(l, v);
    case '\\':
        return FormulaFMod(l, v);
    case '^':
        return FormulaPow(l, v);
    case '=':
        return l == v ? 1.0f : 0.0f;
    case '#':
        return l != v ? 1.0f : 0.0f;
    case '<':
        return l < v ? 1.0f : 0.0f;
    case '{':
        return l <= v ? 1.0f : 0.0f;
    case '>':
        return l > v ? 1.0f : 0.0f;
    case '}':
        return l >= v ? 1.0f : 0.0f;
    case '|':
        return FormulaOr(l, v);
    case '&':
        return FormulaAnd(l, v);
    case '~':
        return -v;
    case '!':
        return FormulaNot(v);
    case 'q':
        return FormulaSqrt(v);
    case 'u':
        return FormulaSquare(v);
    case 'd':
        return v;
    case 's':
        return FormulaSin(v);
    case 'c':
        return FormulaCos(v);
    case 't':
        return FormulaTan(v);
    case 'S':
        return FormulaASin(v);
    case 'C':
        return FormulaACos(v);
    case 'T':
        return FormulaATan(v);
    case 'l':
        return FormulaLog(v);
    case 'L':
        return FormulaLn(v);
    case 'e':
        return std::ceil(v);
    case 'f':
        return std::floor(v);
    case 'r':
        return FormulaRound(v);
    case 'a':
        return Fabs(v);
    default:
        return v;
    }
}

// One evaluation's state; each evaluation has its own.
class Interpreter {
public:
    Outcome Run(const char* text, float* result);

private:
    bool Operator(char code);
    // A name's value or operator code; false for a name not in the language.
    bool Name(const char* name, float* value, char* code);

    StackEntry m_stack[ParticleFormula::kMaxStack];
    size_t m_depth = 0;
    float m_value = 0.0f;
    bool m_pending = false;
};

// Takes in one operator: first applies the stacked ones that bind at least as tightly, then pushes
// this one with the value so far as its left side. In 1+2*3 the * outranks the stacked + and is
// pushed above it; the end of the text then applies 2*3 = 6 and 1+6 = 7.
bool Interpreter::Operator(char code)
{
    // A minus with no operand before it is a sign: 3--2 stacks a binary and a prefix minus and
    // gives 5.
    if (code == '-' && !m_pending)
        code = '~';
    const OperatorInfo info = kOperators.info[uint8_t(code)];
    if (info.kind == Binary && !m_pending)
        return false;
    // An opening bracket applies nothing: its low level would otherwise settle the operators that
    // still wait for the bracketed value.
    if (code != '(') {
        while (m_depth > 0) {
            const StackEntry top = m_stack[m_depth - 1];
            const OperatorInfo topInfo = kOperators.info[uint8_t(top.code)];
            // Equal levels don't stop the loop, so binary operators group from the left: 8-3-2 is
            // 3 and 2^3^2 is 64.
            if (info.level > topInfo.level)
                break;
            // One prefix operator after another must wait, since its operand hasn't been read: abs
            // -5 stacks both, negates first and gives 5.
            if (topInfo.kind == Prefix && info.level >= topInfo.level)
                break;
            --m_depth;
            if (top.code == '(') {
                // Only ')' gets here: the bracketed value stays current.
                m_pending = true;
                return true;
            }
            m_value = Apply(top.code, top.left, m_value);
        }
    }
    // A closing bracket that reaches this point emptied the stack without meeting its opening one.
    if (code == ')' || m_depth >= ParticleFormula::kMaxStack)
        return false;
    m_stack[m_depth++] = { code, m_value };
    m_value = 0.0f;
    m_pending = false;
    return true;
}

bool Interpreter::Name(const char* name, float* value, char* code)
{
    *code = 0;
    // Run has lowered the name already, and whole words are compared, so t can't match the start
    // of tan.
    if (std::strcmp(name, "t") == 0) {
        *value = FormulaT();
    } else if (std::strcmp(name, "tsec") == 0) {
        *value = g_formulaContext.age;
    } else if (std::strcmp(name, "tmax") == 0) {
        *value = FormulaLifeTime();
    } else if (std::strcmp(name, "tr") == 0) {
        *value = FormulaTimeRatio();
    } else if (std::strcmp(name, "ttd") == 0) {
        *value = FormulaTimeToDie();
    } else if (std::strcmp(name, "ei") == 0) {
        *value = float(FormulaIndex());
    } else if (std::strcmp(name, "eir") == 0) {
        *value = FormulaIndexRatio();
    } else if (std::strcmp(name, "n") == 0) {
        *value = float(FormulaCount());
    } else if (std::strcmp(name, "pi") == 0) {
        *value = 3.1415927f;
    } else if (std::strcmp(name, "e") == 0) {
        *value = 2.7182817f;
    } else if (std::strcmp(name, "rand") == 0) {
        *value = FormulaRandom();
    } else {
        for (const NamedFunction& f : kFunctions)
            if (std::strcmp(name, f.name) == 0) {
                *code = f.code;
                return true;
            }
        return false;
    }
    return true;
}

Outcome Interpreter::Run(const char* text, float* result)
{
    // This limit also bounds each token, so the copies into token below fit with their terminator.
    if (!text || !*text || std::strlen(text) > ParticleFormula::kMaxText)
        return Outcome::Error;
    char token[ParticleFormula::kMaxText + 1];
    const char* p = text;
    for (;;) {
        while (*p && std::isspace(uint8_t(*p)))
            ++p;
        if (!*p)
            break;
        const char c = *p;
        char code = 0;
        float value = 0.0f;
        if (std::strchr("()+-*/^%\\|&", c)) {
            code = c;
            ++p;
        } else if (c == '=') {
            if (p[1] != '=')
                return Outcome::Error;
            code = '=';
            p += 2;
        } else if (c == '!' || c == '<' || c == '>') {
            const bool twoCharacters = p[1] == '=';
            code = !twoCharacters ? c : c == '!' ? '#' : c == '<' ? '{' : '}';
            p += twoCharacters ? 2 : 1;
        } else if (std::isdigit(uint8_t(c))) {
            size_t n = 0;
            // No exponents or leading dots: 1e3 reads as 1 followed by the name e, which is an
            // error, and .5 fails as an empty name.
            while (std::isdigit(uint8_t(*p)) || *p == '.')
                token[n++] = *p++;
            token[n] = 0;
            value = float(std::atof(token));
        } else {
            size_t n = 0;
            while (std::isalpha(uint8_t(*p)) || *p == '_')
                token[n++] = char(std::tolower(uint8_t(*p++)));
            token[n] = 0;
            // "rand(" ends the evaluation at once, with 0 and no error.
            if (*p == '(' && std::strcmp(token, "rand") == 0)
                return Outcome::RandomCall;
            if (n == 0 || !Name(token, &value, &code))
                return Outcome::Error;
        }
        if (code) {
            if (!Operator(code))
                return Outcome::Error;
        } else {
            // Two operands in a row, as in 2 3, have no operator to join them.
            if (m_pending)
                return Outcome::Error;
            m_value = value;
            m_pending = true;
        }
    }
    // The end code outranks only brackets, so it applies all other waiting operators and is then
    // pushed with the result. An unclosed bracket stays beneath it and makes the depth 2 or more.
    if (!m_pending || !Operator(' ') || m_depth != 1)
        return Outcome::Error;
    *result = m_stack[0].left;
    return Outcome::Value;
}

} // namespace

float ParticleFormula::Evaluate(const char* text, int* error)
{
    Interpreter interpreter;
    float result = 0.0f;
    const Outcome outcome = interpreter.Run(text, &result);
    // A rand( call and an error both return 0; only this flag tells them apart.
    if (error)
        *error = outcome == Outcome::Error ? 1 : 0;
    return outcome == Outcome::Value ? result : 0.0f;
}

FormulaFunction ParticleFormula::Find(const char* text)
{
    if (!text || !*text)
        return nullptr;
    char compact[kMaxText + 1];
    size_t n = 0;
    bool tooLong = false;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            continue;
        if (n == kMaxText) {
            tooLong = true;
            break;
        }
        compact[n++] = *p;
    }
    compact[n] = 0;
    if (!tooLong) {
        // The sentinel's null function ends the search, so its text never matches.
        for (size_t i = 0; g_formulaTable[i].function; ++i)
            if (std::strcmp(compact, g_formulaTable[i].text) == 0)
                return g_formulaTable[i].function;
    }
    LogPrintf("PARTICLE FORMULA [%s] NOT FOUND IN EXPORTED FILE!!  RE-EXPORT THE FORMULA.\n", compact);
    return nullptr;
}
