#pragma once
// The particle formula language: short expression texts over the current
// particle's t, age, life time, index and count. Evaluate interprets any
// text; Find gives the compiled function of a text the table has.
#include <cstddef>

#include "Shared/Particle/Formula/FormulaTable.h"

class ParticleFormula {
public:
    // Texts longer than this, tokens longer than it, and expressions that
    // need more operator entries than kMaxStack are errors: the interpreter
    // works in fixed buffers and allocates nothing.
    static constexpr size_t kMaxText = 255;
    static constexpr size_t kMaxStack = 256;

    // The value of the text; 0 on error. `error`, when given, receives 0 on
    // success and 1 on error. Prints nothing; re-entrant (reading t may
    // evaluate the particle's time formula).
    static float Evaluate(const char* text, int* error = nullptr);

    // The compiled function of the text (blanks removed, case kept), or
    // null: an empty text silently, any other text with a log line asking
    // for the formula to be exported again.
    static FormulaFunction Find(const char* text);
};
