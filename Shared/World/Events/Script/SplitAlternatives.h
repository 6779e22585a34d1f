#pragma once
// Expands the bracketed alternatives of an event or cause name: Go<A><B>
// gives GoA and GoB. Every produced name keeps the text outside brackets
// and the inner text of one group; brackets do not nest.
#include <string>
#include <vector>

// Names have room for 99 characters; a longer one is logged and left out.
constexpr size_t kScriptNameCapacity = 99;

std::vector<std::string> SplitAlternatives(const char* name);
