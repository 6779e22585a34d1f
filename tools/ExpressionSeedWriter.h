#pragma once
// The texts of the script expression language that the tests check and the
// fuzz target starts from: valid expressions with the results they give,
// and texts the compiler must refuse (syntax errors, and programs past its
// limits of stack, constants, code and nesting).
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct ExpressionCase {
    std::string text;
    bool compiles;
    float x;          // the input X
    float result;     // with variable Mi holding i before the run
    int32_t variable; // 0, or the variable checked after the run
    float value;      // its value then
};

// The table, in a fixed order.
const std::vector<ExpressionCase>& ExpressionCases();
// The texts of the table, one seed each, as bytes.
std::vector<std::vector<uint8_t>> ExpressionSeeds();
// n opening parentheses, the text, n closing ones.
std::string Nested(int32_t n, const std::string& inner);
// n items joined by the separator.
std::string Joined(int32_t n, const std::string& item, const std::string& separator);

} // namespace Tools
