#pragma once
// Case-insensitive comparison. Every sorted name table uses CompareNoCase's
// order, which folds to upper case.

// Compares after mapping 'a'-'z' to 'A'-'Z'; returns the difference of the
// first differing mapped bytes (0 when equal).
int CompareNoCase(const char* a, const char* b);

// Compares at most n bytes after mapping 'A'-'Z' to 'a'-'z'. Folding to lower
// case orders "[\]^_`" after the letters, unlike CompareNoCase.
int CompareNoCaseN(const char* a, const char* b, int n);

// Maps 'a'-'z' to 'A'-'Z' in place; returns text.
char* ToUpperInPlace(char* text);
