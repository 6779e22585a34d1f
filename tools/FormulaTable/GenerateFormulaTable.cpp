// Compiles the formula texts of the shipped particle definitions into C++
// functions and writes the formula table:
//   GenerateFormulaTable <texts file> <output .cpp>          writes the file
//   GenerateFormulaTable --check <texts file> <output .cpp>  fails when the
//                                                            file is stale
// Each text is read as the interpreter reads it (same tokens, levels and
// associativity), then its constants are folded as the exporter of the
// shipped table folded them: an operation of two numbers becomes its value,
// a division by a number becomes a product with the reciprocal written to
// six decimals (t/3 is t*0.333333), and c1*x*c2 becomes (c1*c2)*x. Texts
// whose trees are equal up to the order of the operands of + and * share
// one function; the texts "1" and "0" use the constant functions.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Node {
    char kind;  // 'n' number, 'v' variable, 'u' prefix, 'b' binary
    char code;
    float number = 0.0f;
    std::string name;
    int a = -1;
    int b = -1;
};

struct Level {
    char kind;  // 'b' binary, 'p' prefix, 'g' grouping, 'e' end
    int level;
};

Level LevelOf(char code)
{
    if (code == '(' || code == ')')
        return {'g', 1};
    if (code == ' ')
        return {'e', 2};
    if (std::strchr("|&", code))
        return {'b', 3};
    if (std::strchr("=#<{>}", code))
        return {'b', 4};
    if (std::strchr("+-", code))
        return {'b', 5};
    if (std::strchr("*/%\\", code))
        return {'b', 6};
    if (code == '^')
        return {'b', 7};
    return {'p', 8};
}

const std::map<std::string, char> kFunctions = {
    {"sqrt", 'q'}, {"sqr", 'u'},  {"rad", 'd'},  {"sin", 's'},   {"cos", 'c'},
    {"tan", 't'},  {"asin", 'S'}, {"acos", 'C'}, {"atan", 'T'},  {"log", 'l'},
    {"ln", 'L'},   {"ceil", 'e'}, {"floor", 'f'}, {"round", 'r'}, {"abs", 'a'},
};

const char* const kVariables[] = {"t", "tsec", "tmax", "tr", "ttd", "ei", "eir", "n", "pi", "e", "rand"};

class Parser {
public:
    // The root node, or -1 when the interpreter would not give the text a value.
    int Parse(const std::string& text);
    std::vector<Node> nodes;

private:
    int Number(float v)
    {
        nodes.push_back({'n', 0, v, {}, -1, -1});
        return int(nodes.size() - 1);
    }
    bool Operator(char code);

    std::vector<std::pair<char, int>> m_stack;
    int m_value = -1;
    bool m_pending = false;
};

bool Parser::Operator(char code)
{
    if (code == '-' && !m_pending)
        code = '~';
    const Level info = LevelOf(code);
    if (info.kind == 'b' && !m_pending)
        return false;
    if (code != '(') {
        while (!m_stack.empty()) {
            const auto top = m_stack.back();
            const Level topInfo = LevelOf(top.first);
            if (info.level > topInfo.level)
                break;
            if (topInfo.kind == 'p' && info.level >= topInfo.level)
                break;
            m_stack.pop_back();
            if (top.first == '(') {
                m_pending = true;
                return true;
            }
            if (topInfo.kind == 'b')
                nodes.push_back({'b', top.first, 0.0f, {}, top.second, m_value});
            else
                nodes.push_back({'u', top.first, 0.0f, {}, m_value, -1});
            m_value = int(nodes.size() - 1);
        }
    }
    if (code == ')' || m_stack.size() >= 256)
        return false;
    m_stack.push_back({code, m_value});
    m_value = Number(0.0f);
    m_pending = false;
    return true;
}

int Parser::Parse(const std::string& text)
{
    if (text.empty() || text.size() > 255)
        return -1;
    m_value = Number(0.0f);
    size_t i = 0;
    for (;;) {
        while (i < text.size() && std::isspace(uint8_t(text[i])))
            ++i;
        if (i == text.size())
            break;
        const char c = text[i];
        char code = 0;
        int value = -1;
        if (std::strchr("()+-*/^%\\|&", c)) {
            code = c;
            ++i;
        } else if (c == '=') {
            if (text[i + 1] != '=')
                return -1;
            code = '=';
            i += 2;
        } else if (c == '!' || c == '<' || c == '>') {
            const bool two = i + 1 < text.size() && text[i + 1] == '=';
            code = !two ? c : c == '!' ? '#' : c == '<' ? '{' : '}';
            i += two ? 2 : 1;
        } else if (std::isdigit(uint8_t(c))) {
            std::string run;
            while (i < text.size() && (std::isdigit(uint8_t(text[i])) || text[i] == '.'))
                run += text[i++];
            value = Number(float(std::atof(run.c_str())));
        } else {
            std::string name;
            while (i < text.size() && (std::isalpha(uint8_t(text[i])) || text[i] == '_'))
                name += char(std::tolower(uint8_t(text[i++])));
            if (name == "rand" && i < text.size() && text[i] == '(')
                return -1;  // the interpreter stops there with 0
            auto f = kFunctions.find(name);
            if (f != kFunctions.end()) {
                code = f->second;
            } else {
                bool known = false;
                for (const char* v : kVariables)
                    known = known || name == v;
                if (!known)
                    return -1;
                nodes.push_back({'v', 0, 0.0f, name, -1, -1});
                value = int(nodes.size() - 1);
            }
        }
        if (code) {
            if (!Operator(code))
                return -1;
        } else {
            if (m_pending)
                return -1;
            m_value = value;
            m_pending = true;
        }
    }
    if (!m_pending || !Operator(' ') || m_stack.size() != 1)
        return -1;
    return m_stack[0].second;
}

bool IsNumber(const std::vector<Node>& nodes, int i)
{
    return nodes[size_t(i)].kind == 'n';
}

int NewNumber(std::vector<Node>& nodes, float v)
{
    nodes.push_back({'n', 0, v, {}, -1, -1});
    return int(nodes.size() - 1);
}

// The tree of node i with its constants folded; nodes are only appended.
int Fold(std::vector<Node>& nodes, int i)
{
    Node n = nodes[size_t(i)];
    if (n.kind == 'u') {
        nodes[size_t(i)].a = Fold(nodes, n.a);
        return i;
    }
    if (n.kind != 'b')
        return i;
    const int a = Fold(nodes, n.a);
    const int b = Fold(nodes, n.b);
    nodes[size_t(i)].a = a;
    nodes[size_t(i)].b = b;
    const bool numberA = IsNumber(nodes, a), numberB = IsNumber(nodes, b);
    const float x = nodes[size_t(a)].number, y = nodes[size_t(b)].number;
    if (numberA && numberB) {
        switch (n.code) {
        case '+': return NewNumber(nodes, x + y);
        case '-': return NewNumber(nodes, x - y);
        case '*': return NewNumber(nodes, x * y);
        case '/': return NewNumber(nodes, y == 0.0f ? 0.0f : x / y);
        default: return i;
        }
    }
    if (n.code == '/' && numberB && y != 0.0f) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", 1.0 / double(y));
        nodes[size_t(i)].code = '*';
        nodes[size_t(i)].b = NewNumber(nodes, std::strtof(text, nullptr));
        return i;
    }
    if (n.code == '*' && numberB && nodes[size_t(a)].kind == 'b' && nodes[size_t(a)].code == '*'
        && IsNumber(nodes, nodes[size_t(a)].a)) {
        const Node inner = nodes[size_t(a)];
        nodes[size_t(i)].a = NewNumber(nodes, nodes[size_t(inner.a)].number * y);
        nodes[size_t(i)].b = inner.b;
        return i;
    }
    return i;
}

std::string Literal(float v)
{
    char buffer[64];
    if (v == float(int64_t(v)) && v < 1e7f && v > -1e7f) {
        std::snprintf(buffer, sizeof buffer, "%.1f", double(v));
        return std::string(buffer) + "f";
    }
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(v));
        if (std::strtof(buffer, nullptr) == v)
            break;
    }
    std::string s = buffer;
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s + "f";
}

bool IsNonZeroNumber(const std::vector<Node>& nodes, int i)
{
    return nodes[size_t(i)].kind == 'n' && nodes[size_t(i)].number != 0.0f;
}

std::string Emit(const std::vector<Node>& nodes, int i, bool* usesT)
{
    const Node& n = nodes[size_t(i)];
    switch (n.kind) {
    case 'n':
        return Literal(n.number);
    case 'v': {
        if (n.name == "t") {
            *usesT = true;
            return "t";
        }
        static const std::map<std::string, std::string> kReads = {
            {"tsec", "g_formulaContext.age"}, {"tmax", "FormulaLifeTime()"},
            {"tr", "FormulaTimeRatio()"},      {"ttd", "FormulaTimeToDie()"},
            {"ei", "float(FormulaIndex())"},   {"eir", "FormulaIndexRatio()"},
            {"n", "float(FormulaCount())"},    {"pi", "3.1415927f"},
            {"e", "2.7182817f"},               {"rand", "FormulaRandom()"},
        };
        return kReads.at(n.name);
    }
    case 'u': {
        const std::string a = Emit(nodes, n.a, usesT);
        static const std::map<char, std::string> kCalls = {
            {'!', "FormulaNot"},   {'q', "FormulaSqrt"}, {'u', "FormulaSquare"}, {'s', "FormulaSin"},
            {'c', "FormulaCos"},   {'t', "FormulaTan"},  {'S', "FormulaASin"},   {'C', "FormulaACos"},
            {'T', "FormulaATan"},  {'l', "FormulaLog"},  {'L', "FormulaLn"},     {'e', "std::ceil"},
            {'f', "std::floor"},   {'r', "FormulaRound"}, {'a', "Fabs"},
        };
        if (n.code == '~')
            return "(-" + a + ")";
        if (n.code == 'd')
            return a;  // rad leaves its argument as it is
        return kCalls.at(n.code) + "(" + a + ")";
    }
    default: {
        const std::string a = Emit(nodes, n.a, usesT);
        const std::string b = Emit(nodes, n.b, usesT);
        switch (n.code) {
        case '+': case '-': case '*':
            return "(" + a + " " + n.code + " " + b + ")";
        case '/':
            if (IsNonZeroNumber(nodes, n.b))
                return "(" + a + " / " + b + ")";
            return "FormulaDivide(" + a + ", " + b + ")";
        case '=': return "(" + a + " == " + b + " ? 1.0f : 0.0f)";
        case '#': return "(" + a + " != " + b + " ? 1.0f : 0.0f)";
        case '<': return "(" + a + " < " + b + " ? 1.0f : 0.0f)";
        case '{': return "(" + a + " <= " + b + " ? 1.0f : 0.0f)";
        case '>': return "(" + a + " > " + b + " ? 1.0f : 0.0f)";
        case '}': return "(" + a + " >= " + b + " ? 1.0f : 0.0f)";
        case '%': return "FormulaModulo(" + a + ", " + b + ")";
        case '\\': return "FormulaFMod(" + a + ", " + b + ")";
        case '^': return "FormulaPow(" + a + ", " + b + ")";
        case '|': return "FormulaOr(" + a + ", " + b + ")";
        default: return "FormulaAnd(" + a + ", " + b + ")";
        }
    }
    }
}

// The same for trees that differ only in the order of the operands of + and *.
std::string Canonical(const std::vector<Node>& nodes, int i)
{
    const Node& n = nodes[size_t(i)];
    switch (n.kind) {
    case 'n': return Literal(n.number);
    case 'v': return n.name;
    case 'u': return std::string(1, n.code) + "(" + Canonical(nodes, n.a) + ")";
    default: {
        std::string a = Canonical(nodes, n.a);
        std::string b = Canonical(nodes, n.b);
        if ((n.code == '+' || n.code == '*') && b < a)
            std::swap(a, b);
        return "(" + a + n.code + b + ")";
    }
    }
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool Generate(const std::vector<std::string>& texts, std::string* out, std::string* error)
{
    std::ostringstream functions;
    std::ostringstream rows;
    std::map<std::string, std::string> byCanonical;
    std::map<std::string, std::vector<std::string>> sharers;
    std::vector<std::string> rowFunctions;
    std::vector<std::pair<std::string, std::string>> bodies;  // name, code
    for (size_t row = 0; row < texts.size(); ++row) {
        const std::string& text = texts[row];
        if (text.find(' ') != std::string::npos) {
            *error = "a text holds a blank: " + text;
            return false;
        }
        if (text == "1" || text == "0") {
            rowFunctions.push_back(text == "1" ? "FormulaConstantOne" : "FormulaConstantZero");
            continue;
        }
        Parser parser;
        int root = parser.Parse(text);
        if (root < 0) {
            *error = "not a formula with a value: " + text;
            return false;
        }
        root = Fold(parser.nodes, root);
        const std::string canonical = Canonical(parser.nodes, root);
        auto found = byCanonical.find(canonical);
        if (found != byCanonical.end()) {
            rowFunctions.push_back(found->second);
            sharers[found->second].push_back(text);
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "Formula%03zu", row);
        byCanonical[canonical] = name;
        sharers[name].push_back(text);
        rowFunctions.push_back(name);
        bool usesT = false;
        const std::string expression = Emit(parser.nodes, root, &usesT);
        std::string body;
        if (usesT)
            body += "    const float t = FormulaT();\n";
        body += "    return " + expression + ";\n";
        bodies.push_back({name, body});
    }
    for (const auto& [name, body] : bodies) {
        functions << "\n//";
        for (const std::string& text : sharers[name])
            functions << " " << text;
        functions << "\nfloat " << name << "()\n{\n" << body << "}\n";
    }
    for (size_t row = 0; row < texts.size(); ++row)
        rows << "    {" << Quote(texts[row]) << ", " << rowFunctions[row] << "},\n";

    std::ostringstream file;
    file << "// Generated by tools/FormulaTable/GenerateFormulaTable from\n"
            "// tools/FormulaTable/FormulaTexts.txt; do not edit (docs/data-formats.md says how to\n"
            "// regenerate it).\n"
            "#include \"Shared/Particle/Formula/FormulaTable.h\"\n\n"
            "#include <cmath>\n\n"
            "#include \"Shared/Particle/Formula/FormulaContext.h\"\n"
            "#include \"Shared/Particle/Formula/FormulaOperations.h\"\n\n"
            "namespace {\n"
         << functions.str()
         << "\n} // namespace\n\n"
            "static_assert(kFormulaTableRows == "
         << texts.size()
         << ");\n\n"
            "const FormulaTableRow g_formulaTable[kFormulaTableRows + 1] = {\n"
         << rows.str()
         << "    {\"FormulaTable END\", nullptr},\n};\n";
    *out = file.str();
    return true;
}

bool ReadFile(const char* path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: %s [--check] <texts file> <output .cpp>\n", argv[0]);
        return 2;
    }
    const char* textsPath = argv[check ? 2 : 1];
    const char* outputPath = argv[check ? 3 : 2];
    std::string all;
    if (!ReadFile(textsPath, &all)) {
        std::fprintf(stderr, "cannot read %s\n", textsPath);
        return 1;
    }
    std::vector<std::string> texts;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            texts.push_back(line);
    std::string generated;
    std::string error;
    if (!Generate(texts, &generated, &error)) {
        std::fprintf(stderr, "%s: %s\n", textsPath, error.c_str());
        return 1;
    }
    if (check) {
        std::string current;
        if (!ReadFile(outputPath, &current) || current != generated) {
            std::fprintf(stderr, "%s is not what %s generates; regenerate it\n", outputPath, textsPath);
            return 1;
        }
        return 0;
    }
    std::ofstream out(outputPath, std::ios::binary);
    out << generated;
    return out ? 0 : 1;
}
