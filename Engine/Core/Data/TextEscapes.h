#pragma once
// Escapes of the game's texts: a backslash takes the next character as it is
// (n and t give a line feed and a tab), and a named entity such as &Eacute;
// becomes the one byte that the bitmap fonts draw for it.
#include <cstdint>

class String;

struct TextEntity {
    const char* name;
    int32_t length;
    uint8_t code;
};

constexpr int32_t kTextEntityCount = 38;

// The entity table in byte order of the names.
const TextEntity* GetTextEntities();

// With *position on '&', a known name and ';': the row, and *position moved
// past the ';'. Otherwise null and *position unchanged.
const TextEntity* FindTextEntity(const char** position);

// Decodes in place; a backslash that ends the text stays.
void DecodeTextEscapes(String& text);
// The same on a C text, except that a backslash ending the text is dropped.
void DecodeTextEscapesInPlace(char* text);
