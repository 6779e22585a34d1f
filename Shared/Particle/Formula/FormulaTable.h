#pragma once
// The compiled functions of the formula texts the shipped particle
// definitions use, one row per text, ended by the sentinel row
// "FormulaTable END" with a null function. The rows and functions are
// generated from the texts by tools/FormulaTable/GenerateFormulaTable.
#include <cstddef>

using FormulaFunction = float (*)();

struct FormulaTableRow {
    const char* text;
    FormulaFunction function;
};

// kFormulaTableRows formula rows, then the sentinel.
constexpr size_t kFormulaTableRows = 190;
extern const FormulaTableRow g_formulaTable[kFormulaTableRows + 1];

// The constants 1 and 0, for the rows "1" and "0" and for any code that
// needs a formula with a fixed value.
float FormulaConstantOne();
float FormulaConstantZero();
