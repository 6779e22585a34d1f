#pragma once
#include <cstdint>

// Decimal number parsing for the text readers.

// Skips blanks (' ' only), takes an optional sign and decimal digits into a
// 32-bit integer (wrapping on overflow). consumed counts up to and including
// the character after the digits. False (value 0) when no digit was read.
bool ParseInt(const char* text, int* value, int* consumed);

// As ParseInt, then an optional '.' with fraction digits and an optional
// exponent ('e' or 'E', optional sign, digits).
bool ParseDouble(const char* text, double* value, int* consumed);

// The C library's atoi, with a value beyond 32 bits clamped instead of
// undefined.
int32_t ParseIntClamped(const char* text);
