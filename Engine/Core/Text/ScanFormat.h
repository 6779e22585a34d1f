#pragma once
// A small scanf: ordinary format characters are searched for in the input
// (whatever lies before them is skipped); conversions:
//   %c  char*            the current input character (the input stays)
//   %d %i %u  int32_t*   a decimal integer
//   %e %f %g  float*     a decimal number
//   %s  char*, size_t    the whole rest of the input, cut to capacity - 1
//                        characters and terminated; the input then stands
//                        on its last character
// Any other conversion still takes one pointer, and its character is then
// searched for as an ordinary one. Returns the number of stored items, or -1
// when the input ended before anything was stored.
int ScanFormat(const char* input, const char* format, ...);
