/*
 * Parses the text of an effect file into an EffectSource: its parameters, function names,
 * techniques, and a body meant for the shader compiler. The text is cut into tokens, checked
 * against nesting and operator limits, then read by a recursive-descent Parser. Function bodies
 * are skipped, not understood; techniques and sampler_state blocks are read and then overwritten
 * with spaces in the body, so offsets and line numbers stay those of the file. Errors travel as
 * ParseError exceptions up to EffectSource::Parse, which turns them into a message and empties the
 * result.
 */
#include "Platform/Direct3D/EffectSource.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "Platform/Direct3D/StateRules.h"

namespace Platform {

namespace {

// Punct is one character at a time; End appears once, as the last token.
enum class TokenKind : uint8_t { Name, Number, String, Punct, End };

// `begin` and `end` are byte offsets into the source, end exclusive. Blanking uses them on the
// body, which works because the body keeps the source's length. A string's text includes its
// quotes.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    int line = 0;
    size_t begin = 0;
    size_t end = 0;
};

// Thrown inside the parser only; Parse turns it into the message.
struct ParseError : std::runtime_error {
    // Puts the line in front of the message, so throwers pass just the reason.
    ParseError(int line, const std::string& what) : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 may be.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first character of a name may not be a digit; NameChar, used for the rest, allows digits
// too.
bool NameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool NameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Cuts the text in one pass, dropping white space and comments. The result holds at least the End
// token, which Peek and Next rely on. Throws ParseError on text it cannot cut or does not support.
std::vector<Token> Tokenise(const std::string& text)
{
    std::vector<Token> tokens;
    size_t i = 0;
    int line = 1;
    bool lineStart = true;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '\0')
            throw ParseError(line, "a NUL character in the text");
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                throw ParseError(line, "a comment that is never closed");
            // Lines inside the comment are counted too, or later messages would name the wrong
            // line.
            line += int(std::count(text.begin() + long(i), text.begin() + long(close), '\n'));
            i = close + 2;
            continue;
        }
        // A '#' is a directive when only white space or comments precede it on its line; elsewhere
        // it becomes ordinary punctuation. `lineStart` is cleared below by the first real token.
        if (c == '#' && lineStart) {
            size_t e = i + 1;
            while (e < n && (text[e] == ' ' || text[e] == '\t'))
                ++e;
            size_t s = e;
            while (e < n && NameChar(text[e]))
                ++e;
            std::string directive = text.substr(s, e - s);
            if (directive == "include")
                throw ParseError(line, "#include is not supported: an effect is one file");
            throw ParseError(line, "the preprocessor directive #" + directive + " is not supported");
        }
        lineStart = false;
        Token t;
        t.line = line;
        t.begin = i;
        if (NameStart(c)) {
            while (i < n && NameChar(text[i]))
                ++i;
            if (i - t.begin > EffectSource::kMaxNameLength)
                throw ParseError(line, "a name longer than 255 characters");
            t.kind = TokenKind::Name;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // Takes the whole numeric word, suffix and exponent included, so 1.5e-3f is one token.
            // A sign belongs to it just after 'e' or 'E'; elsewhere, as in 1-2, it is a separate
            // token.
            while (i < n && (NameChar(text[i]) || text[i] == '.' ||
                             ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
                ++i;
            if (i - t.begin > 64)
                throw ParseError(line, "a number longer than 64 characters");
            t.kind = TokenKind::Number;
        } else if (c == '"') {
            ++i;
            // A string ends at the next quote on the same line; a backslash has no special
            // meaning.
            while (i < n && text[i] != '"' && text[i] != '\n')
                ++i;
            if (i >= n || text[i] != '"')
                throw ParseError(line, "a string that is never closed");
            ++i;
            t.kind = TokenKind::String;
        } else {
            // Operators of two characters come out as two tokens: "<=" is '<' then '='. Code that
            // looks at a Punct token can therefore test its first character alone.
            ++i;
            t.kind = TokenKind::Punct;
        }
        t.end = i;
        t.text = text.substr(t.begin, t.end - t.begin);
        // Tested on each name, so an asm block is refused even inside a function body, which the
        // parser itself skips.
        if (t.kind == TokenKind::Name && (t.text == "asm" || t.text == "ASM" || t.text == "_asm" || t.text == "asm_fragment"))
            throw ParseError(line, "asm blocks are not supported: write the shader in HLSL");
        tokens.push_back(std::move(t));
    }
    // Placed at the text's length with the last line's number, so errors at the end of the file
    // still have a position.
    Token end;
    end.line = line;
    end.begin = end.end = n;
    tokens.push_back(end);
    return tokens;
}

// Value names of the state families; numbers are taken by every family.
struct ValueName {
    const char* name;
    uint32_t value;
};

// Selects the table that a state's value names are looked up in, so a name valid for one state is
// refused for another. Number has no table.
enum class Family : uint8_t { Bool, Number, Blend, BlendOp, Compare, Cull, Fill, StencilOp, TextureOp, TextureArg,
                              Filter, Address, TransformFlags };

// Names in these tables must be lower case, because they are compared with text that was lowered
// first. The same word can differ between families: "zero" is 1 as a blend and 2 as a stencil
// operation.
const ValueName kBoolNames[] = {{"true", 1}, {"false", 0}};
const ValueName kBlendNames[] = {{"zero", 1}, {"one", 2}, {"srccolor", 3}, {"invsrccolor", 4},
                                 {"srcalpha", 5}, {"invsrcalpha", 6}, {"destalpha", 7}, {"invdestalpha", 8},
                                 {"destcolor", 9}, {"invdestcolor", 10}, {"srcalphasat", 11}};
const ValueName kBlendOpNames[] = {{"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5}};
const ValueName kCompareNames[] = {{"never", 1}, {"less", 2}, {"equal", 3}, {"lessequal", 4},
                                   {"greater", 5}, {"notequal", 6}, {"greaterequal", 7}, {"always", 8}};
const ValueName kCullNames[] = {{"none", 1}, {"cw", 2}, {"ccw", 3}};
const ValueName kFillNames[] = {{"point", 1}, {"wireframe", 2}, {"solid", 3}};
const ValueName kStencilOpNames[] = {{"keep", 1}, {"zero", 2}, {"replace", 3}, {"incrsat", 4},
                                     {"decrsat", 5}, {"invert", 6}, {"incr", 7}, {"decr", 8}};
const ValueName kTextureOpNames[] = {{"disable", 1}, {"selectarg1", 2}, {"selectarg2", 3}, {"modulate", 4},
                                     {"modulate2x", 5}, {"modulate4x", 6}, {"add", 7}, {"addsigned", 8},
                                     {"blendcurrentalpha", 16}};
const ValueName kTextureArgNames[] = {{"diffuse", 0}, {"current", 1}, {"texture", 2}, {"tfactor", 3}};
const ValueName kFilterNames[] = {{"none", 0}, {"point", 1}, {"linear", 2}, {"anisotropic", 3}};
const ValueName kAddressNames[] = {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}};
const ValueName kTransformFlagNames[] = {{"disable", 0}, {"count1", 1}, {"count2", 2}, {"count3", 3},
                                         {"count4", 4}};

// Ties a state's name to its kind, its number within that kind, and the family of its values.
// `state` is 0 for the shader rows, whose assignments carry a profile and a function instead.
struct StateName {
    const char* name;
    EffectStateKind kind;
    uint32_t state;
    Family family;
};

// The full set of states a pass may assign; a name without a row is an error. Names must be lower
// case, and a new row's values still have to get through the acceptance checks in Assignment.
const StateName kStateNames[] = {
    {"zenable", EffectStateKind::Render, D3DRS_ZENABLE, Family::Bool},
    {"fillmode", EffectStateKind::Render, D3DRS_FILLMODE, Family::Fill},
    {"zwriteenable", EffectStateKind::Render, D3DRS_ZWRITEENABLE, Family::Bool},
    {"alphatestenable", EffectStateKind::Render, D3DRS_ALPHATESTENABLE, Family::Bool},
    {"srcblend", EffectStateKind::Render, D3DRS_SRCBLEND, Family::Blend},
    {"destblend", EffectStateKind::Render, D3DRS_DESTBLEND, Family::Blend},
    {"cullmode", EffectStateKind::Render, D3DRS_CULLMODE, Family::Cull},
    {"zfunc", EffectStateKind::Render, D3DRS_ZFUNC, Family::Compare},
    {"alpharef", EffectStateKind::Render, D3DRS_ALPHAREF, Family::Number},
    {"alphafunc", EffectStateKind::Render, D3DRS_ALPHAFUNC, Family::Compare},
    {"alphablendenable", EffectStateKind::Render, D3DRS_ALPHABLENDENABLE, Family::Bool},
    {"stencilenable", EffectStateKind::Render, D3DRS_STENCILENABLE, Family::Bool},
    {"stencilfail", EffectStateKind::Render, D3DRS_STENCILFAIL, Family::StencilOp},
    {"stencilzfail", EffectStateKind::Render, D3DRS_STENCILZFAIL, Family::StencilOp},
    {"stencilpass", EffectStateKind::Render, D3DRS_STENCILPASS, Family::StencilOp},
    {"stencilfunc", EffectStateKind::Render, D3DRS_STENCILFUNC, Family::Compare},
    {"stencilref", EffectStateKind::Render, D3DRS_STENCILREF, Family::Number},
    {"stencilmask", EffectStateKind::Render, D3DRS_STENCILMASK, Family::Number},
    {"stencilwritemask", EffectStateKind::Render, D3DRS_STENCILWRITEMASK, Family::Number},
    {"texturefactor", EffectStateKind::Render, D3DRS_TEXTUREFACTOR, Family::Number},
    {"lighting", EffectStateKind::Render, D3DRS_LIGHTING, Family::Bool},
    {"ambient", EffectStateKind::Render, D3DRS_AMBIENT, Family::Number},
    {"blendop", EffectStateKind::Render, D3DRS_BLENDOP, Family::BlendOp},
    {"colorop", EffectStateKind::Stage, D3DTSS_COLOROP, Family::TextureOp},
    {"colorarg1", EffectStateKind::Stage, D3DTSS_COLORARG1, Family::TextureArg},
    {"colorarg2", EffectStateKind::Stage, D3DTSS_COLORARG2, Family::TextureArg},
    {"alphaop", EffectStateKind::Stage, D3DTSS_ALPHAOP, Family::TextureOp},
    {"alphaarg1", EffectStateKind::Stage, D3DTSS_ALPHAARG1, Family::TextureArg},
    {"alphaarg2", EffectStateKind::Stage, D3DTSS_ALPHAARG2, Family::TextureArg},
    {"texcoordindex", EffectStateKind::Stage, D3DTSS_TEXCOORDINDEX, Family::Number},
    {"texturetransformflags", EffectStateKind::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, Family::TransformFlags},
    {"addressu", EffectStateKind::Sampler, D3DSAMP_ADDRESSU, Family::Address},
    {"addressv", EffectStateKind::Sampler, D3DSAMP_ADDRESSV, Family::Address},
    {"addressw", EffectStateKind::Sampler, D3DSAMP_ADDRESSW, Family::Address},
    {"magfilter", EffectStateKind::Sampler, D3DSAMP_MAGFILTER, Family::Filter},
    {"minfilter", EffectStateKind::Sampler, D3DSAMP_MINFILTER, Family::Filter},
    {"mipfilter", EffectStateKind::Sampler, D3DSAMP_MIPFILTER, Family::Filter},
    {"maxmiplevel", EffectStateKind::Sampler, D3DSAMP_MAXMIPLEVEL, Family::Number},
    {"maxanisotropy", EffectStateKind::Sampler, D3DSAMP_MAXANISOTROPY, Family::Number},
    {"vertexshader", EffectStateKind::VertexShader, 0, Family::Number},
    {"pixelshader", EffectStateKind::PixelShader, 0, Family::Number},
};

// The array's length is deduced, so the tables need no terminator. On a miss `value` is left
// untouched.
template <size_t N>
bool LookUp(const ValueName (&names)[N], const std::string& lower, uint32_t* value)
{
    for (const ValueName& v : names)
        if (lower == v.name) {
            *value = v.value;
            return true;
        }
    return false;
}

// Translates a value name for one family; false means that the family does not know the name.
// Plain numbers do not come here: Assignment converts them itself.
bool FamilyValue(Family family, const std::string& lower, uint32_t* value)
{
    switch (family) {
    case Family::Bool:
        return LookUp(kBoolNames, lower, value);
    case Family::Number:
        return false;
    case Family::Blend:
        return LookUp(kBlendNames, lower, value);
    case Family::BlendOp:
        return LookUp(kBlendOpNames, lower, value);
    case Family::Compare:
        return LookUp(kCompareNames, lower, value);
    case Family::Cull:
        return LookUp(kCullNames, lower, value);
    case Family::Fill:
        return LookUp(kFillNames, lower, value);
    case Family::StencilOp:
        return LookUp(kStencilOpNames, lower, value);
    case Family::TextureOp:
        return LookUp(kTextureOpNames, lower, value);
    case Family::TextureArg:
        return LookUp(kTextureArgNames, lower, value);
    case Family::Filter:
        return LookUp(kFilterNames, lower, value);
    case Family::Address:
        return LookUp(kAddressNames, lower, value);
    case Family::TransformFlags:
        return LookUp(kTransformFlagNames, lower, value);
    }
    return false;
}

// Shader models the GL path compiles from HLSL; 1.x pixel shaders are
// register combiners, not HLSL, and are refused.
bool TakenProfile(const std::string& profile)
{
    // Compared with exact case, unlike state names: "VS_2_0" is refused.
    static const char* const kProfiles[] = {"vs_1_1", "vs_2_0", "vs_2_a", "vs_3_0", "ps_2_0", "ps_2_a", "ps_2_b", "ps_3_0"};
    for (const char* p : kProfiles)
        if (profile == p)
            return true;
    return false;
}

// Bytes of a value type ("float4x4", "int", "bool3"); 0 for objects, -1 unknown.
int TypeBytes(const std::string& type)
{
    static const char* const kObjects[] = {"texture", "texture1D", "texture2D", "texture3D", "textureCUBE",
                                           "sampler", "sampler1D", "sampler2D", "sampler3D", "samplerCUBE",
                                           "sampler_state", "string"};
    for (const char* o : kObjects)
        if (type == o)
            return 0;
    if (type == "matrix")
        return 64;
    if (type == "vector")
        return 16;
    static const char* const kScalars[] = {"float", "half", "int", "uint", "bool", "dword"};
    for (const char* s : kScalars) {
        // The scalar must be a prefix, and what follows must be nothing, one digit, or rows x
        // columns, each from 1 to 4. So "float3" is 12 bytes and "float4x3" is 48, while "float5"
        // falls through to -1.
        size_t len = std::strlen(s);
        if (type.compare(0, len, s) != 0)
            continue;
        std::string rest = type.substr(len);
        if (rest.empty())
            return 4;
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4')
            return 4 * (rest[0] - '0');
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4')
            return 4 * (rest[0] - '0') * (rest[2] - '0');
    }
    return -1;
}

// A prefix test, so "int3" and "bool4" count as well. It relies on being given a type that
// TypeBytes has accepted; otherwise an unrelated name starting with "int" would pass.
bool IntegerType(const std::string& type)
{
    return type.compare(0, 3, "int") == 0 || type.compare(0, 4, "uint") == 0 || type.compare(0, 4, "bool") == 0 ||
           type.compare(0, 5, "dword") == 0;
}

// Null stands for "no token before this one" and matches nothing.
bool IsPunctToken(const Token* t, char c)
{
    return t && t->kind == TokenKind::Punct && t->text[0] == c;
}

// Whether an operator after the token is binary: the token ends an operand.
bool EndsOperand(const Token* t)
{
    // Tells "a - b" from "(-b": after a name, number, string or closing bracket the sign is
    // binary. At the start of the text, where there is no token yet, it is a prefix.
    return t && (t->kind != TokenKind::Punct || t->text[0] == ')' || t->text[0] == ']' || t->text[0] == '}');
}

// The stack the compiler's recursive descent takes grows with brackets,
// prefix operators and the operators of one statement: each is bounded
// over the whole text before the compiler sees any of it.
void CheckCompilerBounds(const std::vector<Token>& tokens)
{
    // One open bracket and what is pending directly inside it.
    struct Level {
        char close;
        bool initialiser; // a "{ 1, 2 }" list: its commas separate items
        int prefixes;     // prefix operators waiting for their operand
    };
    // The bottom entry stands for the file's top level. Its closer 0 matches no bracket and it is
    // not popped, so levels.back() is valid throughout.
    std::vector<Level> levels{{0, false, 0}};
    int nesting = 0;
    int operators = 0;
    const Token* previous = nullptr;
    // Called once per opened bracket and once per prefix operator, so `nesting` is the sum of
    // both, over all open levels.
    auto deeper = [&](const Token& t) {
        if (++nesting > EffectSource::kMaxNesting)
            throw ParseError(t.line, "nesting deeper than 32 (brackets and prefix operators together)");
    };
    // An operand settles the prefixes waiting at its level: "- - x" raises nesting by 2 at the
    // signs and lowers it by 2 at x.
    auto operandEnds = [&] {
        nesting -= levels.back().prefixes;
        levels.back().prefixes = 0;
    };
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::End)
            break;
        if (t.kind != TokenKind::Punct) {
            operandEnds();
            previous = &t;
            continue;
        }
        const char c = t.text[0];
        if (c == '(' || c == '[' || c == '{') {
            // A brace opens a list after '=', or after '{' or ',' inside another list. In "= {{1,
            // 2}, {3, 4}}" all three opening braces qualify, while a function's brace does not.
            const bool initialiser =
                c == '{' && (IsPunctToken(previous, '=') ||
                             (levels.back().initialiser && (IsPunctToken(previous, '{') || IsPunctToken(previous, ','))));
            // A block starts fresh statements, so what was counted in front of it, such as a
            // parameter list, no longer matters.
            if (c == '{' && !initialiser)
                operators = 0;
            levels.push_back({c == '(' ? ')' : c == '[' ? ']' : '}', initialiser, 0});
            deeper(t);
        } else if (c == ')' || c == ']' || c == '}') {
            // An unbalanced closer is the parser's to report.
            if (levels.size() > 1 && levels.back().close == c) {
                const bool initialiser = levels.back().initialiser;
                // Takes off the bracket itself and prefixes left waiting inside it, so that
                // popping the level keeps the sum right.
                nesting -= 1 + levels.back().prefixes;
                levels.pop_back();
                if (c == '}' && !initialiser)
                    operators = 0;
            }
            // The closed group is itself an operand of the outer level. In "-(a)" nesting goes 1,
            // 2, then 1 at the bracket, and this call releases the minus, giving 0.
            operandEnds();
        } else if (c == ';') {
            operators = 0;
            operandEnds();
        } else if (!(c == ',' && levels.back().initialiser)) {
            if ((c == '-' || c == '+' || c == '!' || c == '~') && !EndsOperand(previous)) {
                ++levels.back().prefixes;
                deeper(t);
            }
            // The count goes on across brackets and is reset at ';' or at a block's braces, so it
            // measures a whole statement, not one bracketed part.
            if (++operators > EffectSource::kMaxExpressionOperators)
                throw ParseError(t.line, "a statement of more than 512 operators");
        }
        previous = &t;
    }
}

class Parser {
public:
    // The tokens are cut first, which can throw. The body starts as an exact copy of the text, so
    // that token offsets fit it when parts are blanked later.
    Parser(const std::string& text, EffectSource& out) : m_out(out), m_tokens(Tokenise(text))
    {
        m_out.body = text;
    }

    // Checks the limits over the whole text first, then reads one top-level item per turn. What is
    // not a technique, a struct or a stray ';' is taken for a declaration, which reports anything
    // it cannot read.
    void Run()
    {
        CheckCompilerBounds(m_tokens);
        while (Peek().kind != TokenKind::End) {
            const Token& t = Peek();
            if (t.kind == TokenKind::Name && (t.text == "technique" || t.text == "technique9"))
                Technique();
            else if (t.kind == TokenKind::Name && t.text == "struct")
                Struct();
            else if (t.kind == TokenKind::Punct && t.text == ";")
                Next();
            else
                Declaration();
        }
        for (const EffectTechnique& technique : m_out.techniques)
            for (const EffectPass& pass : technique.passes)
                for (const EffectStateAssignment& s : pass.states)
                    if (!s.entry.empty() &&
                        std::find(m_out.functions.begin(), m_out.functions.end(), s.entry) == m_out.functions.end())
                        throw ParseError(1, "technique " + technique.name + " compiles " + s.entry +
                                                ", which the file does not define");
    }

private:
    // Looking past the end gives the End token again, so callers need no length check.
    const Token& Peek(size_t ahead = 0) const { return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)]; }
    // Stays on the End token once there, so a loop that skips tokens must look for End itself or
    // it would not finish. The reference stays valid because the token list does not change after
    // construction.
    const Token& Next()
    {
        const Token& t = Peek();
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }
    bool IsPunct(const char* p, size_t ahead = 0) const
    {
        const Token& t = Peek(ahead);
        return t.kind == TokenKind::Punct && t.text == p;
    }
    // Consumes the token only if it matches; otherwise the message quotes the token found in its
    // place.
    void Expect(const char* p)
    {
        if (!IsPunct(p))
            throw ParseError(Peek().line, std::string("expected '") + p + "' before '" + Describe(Peek()) + "'");
        Next();
    }
    std::string Name(const char* what)
    {
        const Token& t = Peek();
        if (t.kind != TokenKind::Name)
            throw ParseError(t.line, std::string("expected ") + what + " before '" + Describe(t) + "'");
        return Next().text;
    }
    static std::string Describe(const Token& t) { return t.kind == TokenKind::End ? "the end of the file" : t.text; }

    // Skips a balanced group from its opening token; returns the closing token's end.
    size_t SkipGroup(const char* open, const char* close)
    {
        // Counts just the given pair; other brackets inside go unchecked. The caller must have
        // seen the opening token: with another token in front, the loop would consume that one and
        // stop.
        int depth = 0;
        // Kept from the opening token, so an unclosed group is reported where it starts, not at
        // the end of the file.
        int line = Peek().line;
        do {
            const Token& t = Peek();
            if (t.kind == TokenKind::End)
                throw ParseError(line, std::string("'") + open + "' that is never closed");
            if (IsPunct(open)) {
                if (++depth > EffectSource::kMaxNesting)
                    throw ParseError(t.line, "nesting deeper than 32");
            } else if (IsPunct(close)) {
                --depth;
            }
            Next();
        } while (depth > 0);
        // Next has already moved past the closing token, so it is the one before the current
        // position.
        return m_tokens[m_pos - 1].end;
    }

    // Overwrites instead of erasing: the length stays the same, so offsets of later tokens remain
    // right, and the kept newlines leave line numbers as they were in the file.
    void Blank(size_t begin, size_t end)
    {
        for (size_t i = begin; i < end && i < m_out.body.size(); ++i)
            if (m_out.body[i] != '\n')
                m_out.body[i] = ' ';
    }

    // Checks the outline only; fields are not recorded and the text stays in the body for the
    // compiler. The ';' must follow the closing brace, so declaring a variable in the same
    // statement is refused.
    void Struct()
    {
        Next();
        Name("a structure name");
        if (!IsPunct("{"))
            throw ParseError(Peek().line, "expected '{' after the structure's name");
        SkipGroup("{", "}");
        Expect(";");
    }

    // A global variable or a function.
    void Declaration()
    {
        static const char* const kModifiers[] = {"static", "uniform", "extern", "shared", "const", "volatile",
                                                 "row_major", "column_major", "inline"};
        bool isStatic = false;
        // Takes modifiers in whatever order and number they come. Only `static` is remembered,
        // because it decides below whether the global becomes a parameter.
        for (;;) {
            const Token& t = Peek();
            if (t.kind != TokenKind::Name)
                break;
            bool modifier = false;
            for (const char* m : kModifiers)
                modifier |= t.text == m;
            if (!modifier)
                break;
            isStatic |= t.text == "static";
            Next();
        }
        int line = Peek().line;
        std::string type = Name("a type");
        if (IsPunct("<"))
            throw ParseError(line, "template types are not supported; write " + type + " as floatNxM");
        std::string name = Name("a name");
        if (IsPunct("(")) {
            SkipGroup("(", ")");
            if (IsPunct(":")) {
                Next();
                Name("a semantic");
            }
            // A prototype is not recorded, so a technique that compiles a function without a body
            // fails Run's last check.
            if (IsPunct(";")) {
                Next();
                return;
            }
            if (!IsPunct("{"))
                throw ParseError(Peek().line, "expected the body of function " + name);
            // The count runs from the opening brace through the closing one, both included.
            const size_t first = m_pos;
            SkipGroup("{", "}");
            if (m_pos - first > EffectSource::kMaxBodyTokens)
                throw ParseError(line, "the body of function " + name + " is longer than 16384 tokens");
            // Overloads share one entry: only the name is needed to check what techniques compile.
            if (std::find(m_out.functions.begin(), m_out.functions.end(), name) == m_out.functions.end())
                m_out.functions.push_back(name);
            return;
        }
        EffectParameter p;
        p.name = name;
        p.type = type;
        int bytes = TypeBytes(type);
        // Textures, samplers and strings give 0 bytes and are accepted; only an unknown type is an
        // error.
        if (bytes < 0)
            throw ParseError(line, "the type " + type + " of " + name + " is not supported for a global");
        uint32_t count = 1;
        if (IsPunct("[")) {
            Next();
            const Token& n = Next();
            char* endp = nullptr;
            // The size must be a plain decimal literal: "4" passes, while "4u" and "0x10" leave
            // characters at endp and are refused. For a token that is not a number endp stays
            // null, which the test below also covers.
            unsigned long v = n.kind == TokenKind::Number ? std::strtoul(n.text.c_str(), &endp, 10) : 0;
            if (n.kind != TokenKind::Number || !endp || *endp || v == 0 || v > 256)
                throw ParseError(n.line, "the array size of " + name + " is not a number from 1 to 256");
            count = uint32_t(v);
            Expect("]");
        }
        // Packed size without padding between elements: float3 [4] is 12 * 4 = 48 bytes.
        p.bytes = uint32_t(bytes) * count;
        // A loop, since a semantic and a register may both be given. For register(s3) the sampler
        // number is 3; registers of other letters are accepted and ignored.
        while (IsPunct(":")) {
            Next();
            std::string s = Name("a semantic or register");
            if (s == "register") {
                Expect("(");
                std::string r = Name("a register");
                Expect(")");
                if (r.size() >= 2 && (r[0] == 's' || r[0] == 'S') && std::isdigit(static_cast<unsigned char>(r[1])))
                    p.samplerRegister = std::atoi(r.c_str() + 1);
            } else {
                p.semantic = s;
            }
        }
        if (IsPunct("<"))
            SkipGroup("<", ">");
        if (IsPunct("=")) {
            // From the '=' up to, but not including, the ';': "sampler s = sampler_state {...};"
            // keeps its declaration and loses the block. The block's settings are read past and
            // not stored.
            size_t blankFrom = Peek().begin;
            Next();
            bool samplerState = Peek().kind == TokenKind::Name && Lower(Peek().text) == "sampler_state";
            Initialiser(p, samplerState);
            if (samplerState)
                Blank(blankFrom, Peek().begin);
        }
        Expect(";");
        // A static global is checked like the others but is not listed as a parameter, so callers
        // cannot find or set it.
        if (isStatic)
            return;
        if (m_out.FindParameter(name))
            throw ParseError(line, "the parameter " + name + " is declared twice");
        if (m_out.parameters.size() >= EffectSource::kMaxParameters)
            throw ParseError(line, "more than 256 parameters");
        m_out.parameters.push_back(std::move(p));
    }

    // Reads up to the ';', keeping a numeric initialiser's values.
    void Initialiser(EffectParameter& p, bool samplerState)
    {
        std::vector<double> numbers;
        // Turning false does not stop the reading: the parser still has to reach the ';'. It only
        // means that no initial value is kept.
        bool numeric = !samplerState;
        int depth = 0;
        bool negative = false;
        int line = Peek().line;
        // Only a ';' outside brackets ends the initialiser; those within a sampler_state block are
        // passed over.
        while (!(depth == 0 && IsPunct(";"))) {
            const Token& t = Peek();
            if (t.kind == TokenKind::End)
                throw ParseError(line, "an initialiser of " + p.name + " that never ends");
            if (IsPunct("{") || IsPunct("(")) {
                if (++depth > EffectSource::kMaxNesting)
                    throw ParseError(t.line, "nesting deeper than 32");
            } else if (IsPunct("}") || IsPunct(")")) {
                if (--depth < 0)
                    throw ParseError(t.line, "an unbalanced '" + t.text + "'");
            } else if (IsPunct("-")) {
                // Signs toggle, so "--1" reads as 1. The sign applies to the next number and is
                // then cleared.
                negative = !negative;
            } else if (t.kind == TokenKind::Number) {
                // strtod stops at a suffix, so "0.5f" gives 0.5.
                double v = std::strtod(t.text.c_str(), nullptr);
                numbers.push_back(negative ? -v : v);
                negative = false;
            } else if (t.kind == TokenKind::Name && (t.text == "true" || t.text == "false")) {
                numbers.push_back(t.text == "true" ? 1.0 : 0.0);
            } else if (!(IsPunct(",") || (t.kind == TokenKind::Name && TypeBytes(t.text) > 0))) {
                // Commas and type names such as the float4 of "float4(1, 0, 0, 1)" are passed
                // over. Other tokens, an operator or a variable for instance, make it an
                // expression that is not evaluated here.
                numeric = false;
            }
            Next();
        }
        // `initial` then stays empty, which differs from a block of zeros. Objects end here too,
        // since they hold 0 bytes.
        if (!numeric || numbers.empty() || p.bytes == 0)
            return;
        // Each value takes 4 bytes, whatever its type: a float3 (12 bytes) accepts three values
        // and refuses a fourth.
        if (numbers.size() * 4 > p.bytes)
            throw ParseError(line, "the initialiser of " + p.name + " has more values than the parameter holds");
        // Values missing at the end stay 0: a float4 given { 1, 2 } starts as 1, 2, 0, 0.
        p.initial.assign(p.bytes, 0);
        bool integer = IntegerType(p.type);
        for (size_t i = 0; i < numbers.size(); ++i) {
            uint32_t bits = 0;
            // Integer and bool types store whole numbers, the rest store floats; the bits are
            // copied unchanged, so 1 becomes 0x00000001 or 0x3F800000.
            if (integer) {
                auto v = int32_t(numbers[i]);
                std::memcpy(&bits, &v, 4);
            } else {
                auto v = float(numbers[i]);
                std::memcpy(&bits, &v, 4);
            }
            std::memcpy(p.initial.data() + i * 4, &bits, 4);
        }
    }

    // An annotation block is optional and is checked for balance alone; its contents are not kept.
    void Annotations()
    {
        if (IsPunct("<"))
            SkipGroup("<", ">");
    }

    // Reads one technique with its passes into a local object and adds it once complete. Its text,
    // from the keyword to an optional final ';', is then blanked, because the states were taken
    // from it here and the compiler is to see just the HLSL.
    void Technique()
    {
        size_t begin = Next().begin;
        EffectTechnique technique;
        technique.name = Name("a technique name");
        if (m_out.FindTechnique(technique.name))
            throw ParseError(Peek().line, "the technique " + technique.name + " is declared twice");
        if (m_out.techniques.size() >= EffectSource::kMaxTechniques)
            throw ParseError(Peek().line, "more than 32 techniques");
        Annotations();
        Expect("{");
        while (!IsPunct("}")) {
            const Token& t = Peek();
            if (t.kind != TokenKind::Name || t.text != "pass")
                throw ParseError(t.line, "expected 'pass' in technique " + technique.name + " before '" + Describe(t) + "'");
            Next();
            EffectPass pass;
            // The name of a pass may be left out; the name of a technique may not.
            if (Peek().kind == TokenKind::Name)
                pass.name = Next().text;
            Annotations();
            if (technique.passes.size() >= EffectSource::kMaxPasses)
                throw ParseError(t.line, "more than 16 passes in technique " + technique.name);
            Expect("{");
            // A missing '}' cannot loop forever: at the End token Assignment fails to find a state
            // name and throws.
            while (!IsPunct("}"))
                Assignment(pass);
            Next();
            technique.passes.push_back(std::move(pass));
        }
        size_t end = Next().end;
        if (IsPunct(";"))
            end = Next().end;
        Blank(begin, end);
        m_out.techniques.push_back(std::move(technique));
    }

    // Reads one "State[index] = value;". The name picks the row of kStateNames, the row's kind
    // decides whether an index is required and whether the value is a shader or a number, and the
    // result is added after the ';' is seen.
    void Assignment(EffectPass& pass)
    {
        int line = Peek().line;
        std::string stateName = Name("a state name");
        std::string lower = Lower(stateName);
        const StateName* state = nullptr;
        // Both sides are lower case, so state names may be written in any case. The original
        // spelling is kept for messages.
        for (const StateName& s : kStateNames)
            if (lower == s.name)
                state = &s;
        if (!state)
            throw ParseError(line, "the state " + stateName + " is not supported");
        EffectStateAssignment a;
        a.kind = state->kind;
        a.state = state->state;
        if (IsPunct("[")) {
            Next();
            const Token& n = Next();
            char* endp = nullptr;
            // For a token that is not a number endp stays null and the test below refuses it. An
            // index is required for stage and sampler states; for other kinds it may be omitted
            // and is then left at its default.
            unsigned long v = n.kind == TokenKind::Number ? std::strtoul(n.text.c_str(), &endp, 10) : 99;
            if (!endp || *endp || v >= kD3DStageCount)
                throw ParseError(n.line, "the index of " + stateName + " is not a stage from 0 to 7");
            a.index = uint32_t(v);
            Expect("]");
        } else if (a.kind == EffectStateKind::Stage || a.kind == EffectStateKind::Sampler) {
            throw ParseError(line, "the state " + stateName + " needs a stage index");
        }
        Expect("=");
        if (a.kind == EffectStateKind::VertexShader || a.kind == EffectStateKind::PixelShader) {
            // NULL, in any case, leaves the profile and entry empty; Run's last check passes over
            // such assignments.
            if (Peek().kind == TokenKind::Name && Lower(Peek().text) == "null") {
                Next();
            } else {
                if (Peek().kind != TokenKind::Name || Peek().text != "compile")
                    throw ParseError(line, stateName + " takes 'compile <profile> <function>()' or NULL");
                Next();
                a.profile = Name("a shader profile");
                if (!TakenProfile(a.profile))
                    throw ParseError(line, "the shader model " + a.profile + " is not supported (vs_1_1 to vs_3_0, ps_2_0 to ps_3_0)");
                // The first letter is enough, as TakenProfile has let through only names that
                // begin with "vs" or "ps". A vertex profile on a pixel shader state, or the
                // reverse, is refused.
                bool vertex = a.profile[0] == 'v';
                if (vertex != (a.kind == EffectStateKind::VertexShader))
                    throw ParseError(line, stateName + " is compiled with the profile " + a.profile);
                a.entry = Name("a function name");
                if (!IsPunct("("))
                    throw ParseError(line, "expected '(' after " + a.entry);
                // Looks one token ahead before consuming either bracket, so arguments get their
                // own message.
                if (!IsPunct(")", 1))
                    throw ParseError(line, "shader functions are compiled without arguments");
                Next();
                Next();
            }
        } else {
            bool negative = false;
            // Consumed so that a negative number is reported as a bad value; the sign does not
            // change the number.
            if (IsPunct("-")) {
                Next();
                negative = true;
            }
            const Token& v = Next();
            if (v.kind == TokenKind::Number) {
                char* endp = nullptr;
                // Base 0 takes decimal, hexadecimal (0xFF) and octal, so 010 is 8. The 64-bit
                // result lets 0xFFFFFFFF through and still shows larger values as out of range.
                // "1.0" is refused because ".0" is left over.
                long long n = std::strtoll(v.text.c_str(), &endp, 0);
                if (!endp || *endp || n < 0 || n > 0xFFFFFFFFll || negative)
                    throw ParseError(v.line, "the value " + v.text + " of " + stateName + " is not a whole number");
                a.value = uint32_t(n);
            } else if (v.kind != TokenKind::Name || !FamilyValue(state->family, Lower(v.text), &a.value)) {
                throw ParseError(v.line, "the value " + Describe(v) + " is not one " + stateName + " takes");
            }
            // A value can be well formed and still be refused for its state. Testing it while
            // parsing turns that into an error with a line number. Shader assignments do not come
            // through here.
            bool accepted = a.kind == EffectStateKind::Render
                                ? AcceptedRenderState(D3DRENDERSTATETYPE(a.state), a.value)
                                : a.kind == EffectStateKind::Stage
                                      ? AcceptedStageState(a.index, D3DTEXTURESTAGESTATETYPE(a.state), a.value)
                                      : AcceptedSamplerState(a.index, D3DSAMPLERSTATETYPE(a.state), a.value);
            if (!accepted)
                throw ParseError(v.line, "the device does not take " + stateName + " = " + v.text);
        }
        Expect(";");
        if (pass.states.size() >= EffectSource::kMaxStates)
            throw ParseError(line, "more than 128 states in a pass");
        pass.states.push_back(std::move(a));
    }

    // Filled while parsing goes on, so an exception leaves it half done; Parse is what resets it.
    EffectSource& m_out;
    std::vector<Token> m_tokens;
    // Index of the next token to read; it does not go beyond the End token.
    size_t m_pos = 0;
};

} // namespace

// Starts by clearing the object, so results of an earlier parse are lost even on failure, and
// `text` must not refer to this object's own body. On failure `error` is set and the object is
// left empty; on success `error` is not touched.
bool EffectSource::Parse(const std::string& text, std::string& error)
{
    *this = EffectSource{};
    if (text.size() > kMaxTextBytes) {
        error = "the file is longer than 1 MiB";
        return false;
    }
    // The Parser writes straight into this object. Only ParseError is caught; other exceptions,
    // such as a failed allocation, pass on to the caller.
    try {
        Parser parser(text, *this);
        parser.Run();
    } catch (const ParseError& e) {
        error = e.what();
        *this = EffectSource{};
        return false;
    }
    // A file of functions and globals alone parses without error but has nothing to draw with, so
    // it counts as a failure.
    if (techniques.empty()) {
        error = "the file has no technique";
        *this = EffectSource{};
        return false;
    }
    return true;
}

// Compares with exact case and returns null when nothing matches. The pointer leads into the
// vector, so it is good only until parameters are added or Parse runs again. The parser uses this
// too, to refuse a name declared twice.
const EffectParameter* EffectSource::FindParameter(const std::string& name) const
{
    for (const EffectParameter& p : parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The same rules as FindParameter: exact case, null on a miss, and a pointer that another Parse
// makes invalid.
const EffectTechnique* EffectSource::FindTechnique(const std::string& name) const
{
    for (const EffectTechnique& t : techniques)
        if (t.name == name)
            return &t;
    return nullptr;
}

} // namespace Platform
