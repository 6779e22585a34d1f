#pragma once
// Splits a path into drive ("C:"), directory (up to and including the last
// '/' or '\'), name and extension (from the last '.' of the name on). Any out
// may be null; each holds at least SplitPathPartSize bytes and gets at most
// SplitPathPartSize - 1 characters.
#include <cstddef>

constexpr size_t SplitPathPartSize = 256;

void SplitPath(const char* path, char* drive, char* directory, char* name, char* extension);
