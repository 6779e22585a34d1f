#pragma once
// Readers of Key/Value tables: text property files of "Key" entries (an item
// number) each followed by its "Value" text; "Comment" and any other entry
// are skipped. Names are data names, resolved through the game.
#include <cstdint>
#include <vector>

#include "Engine/Core/Text/String.h"

class StringArray;
class StringPool;

// What a reader that reports its files (the history) learns of one: whether
// it could be opened, its size, and the first fault of a damaged file (bytes
// that are not text, a quoted text the end cuts off, a Key without its
// Value, as where the end cuts an entry off); empty when none.
struct KeyValueTableCheck {
    bool opened = false;
    int32_t bytes = 0;
    String fault;
    // With this set, where each pair stands is kept, and what is taken in
    // another form than written is said in lines naming the file as it is
    // on disk, the Key as written and the line: a Key that is no item
    // number (0 to 65535), a Value cut to the reader's longest. The lines
    // are kept with their pair, for the caller to log in file order with
    // its own (a history file's defaults), or not at all for a file it
    // refuses whole.
    bool nameRanges = false;
    struct Place {
        String key;    // the Key as written ("abc", "\"7\"")
        int32_t line;  // of the Value
        String said;   // the pair's lines, each ended by '\n'
    };
    std::vector<Place> places;  // one a pair, in file order
};

// Appends every pair's Value, escapes decoded, to `values` (when given);
// returns the number of pairs and stores the highest Key number. With a
// check, the file is also looked over for damage (the pairs are read all the
// same).
int32_t ReadKeyValueTable(const char* name, int32_t* highestKey, StringArray* values,
                          KeyValueTableCheck* check = nullptr);

// The first byte of a text file that is not text (a control byte other than
// the blanks), or a quoted text that the end of the file cuts off, as one
// phrase ("byte 0x01 at line 3 is not text"); empty when the bytes are text.
String FindTextFault(const char* data, int32_t size);

// Appends every pair's Key text and Value text; values are decoded when
// `decode` is set. Returns the number of pairs.
int32_t ReadKeyValueLists(const char* name, StringArray& keys, StringArray& values, bool decode);

// Stores each Value at the index of its Key (1 to 65535) unless that index
// already holds a text: the first Value of a number wins. Returns the number
// of texts stored.
int32_t ReadTextTable(const char* name, StringPool& pool, bool decode);
