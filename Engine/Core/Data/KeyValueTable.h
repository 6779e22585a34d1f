#pragma once
// Readers of Key/Value tables: text property files of "Key" entries (an item
// number) each followed by its "Value" text; "Comment" and any other entry
// are skipped. Names are data names, resolved through the game.
#include <cstdint>

class StringArray;
class StringPool;

// Appends every pair's Value, escapes decoded, to `values` (when given);
// returns the number of pairs and stores the highest Key number.
int32_t ReadKeyValueTable(const char* name, int32_t* highestKey, StringArray* values);

// Appends every pair's Key text and Value text; values are decoded when
// `decode` is set. Returns the number of pairs.
int32_t ReadKeyValueLists(const char* name, StringArray& keys, StringArray& values, bool decode);

// Stores each Value at the index of its Key (1 to 65535) unless that index
// already holds a text: the first Value of a number wins. Returns the number
// of texts stored.
int32_t ReadTextTable(const char* name, StringPool& pool, bool decode);
