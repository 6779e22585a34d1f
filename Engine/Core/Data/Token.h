#pragma once
// One entry of a keyed text: what the tokenizer's entry scanners fill.
#include <cstdint>

struct Token {
    static constexpr int kTextCapacity = 768;  // 767 characters and a NUL

    int32_t kind = 0;
    char value[kTextCapacity] = {};
    float floatValue = 0.0f;
    int32_t intValue = 0;
    int32_t numberKind = 0;
    // A number run on into other text ("0x7f", "1.0f"): the value holds the
    // whole run, the number fields its leading number.
    bool numberCut = false;
    // The value is one whole number alone (digits with an optional sign)
    // within 32 bits: intValue is it.
    bool intWhole = false;
    // Where the value token lies in the data, [valueStart, valueEnd): the
    // value as written (a word value leaves `value` empty), and its line.
    int32_t valueStart = 0;
    int32_t valueEnd = 0;
    int32_t depth = 0;
    int32_t index = 0;
    char key[kTextCapacity] = {};     // upper-cased
    char rawKey[kTextCapacity] = {};  // as written

    // Whether the key is `name`, ignoring case.
    bool Is(const char* name) const;
};
