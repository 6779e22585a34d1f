#pragma once
// The names of the game's actions for the device-configuration screen:
// string resources 102 + action number (0 to 28) in German, English,
// Spanish and French, read in the language of the registry's "Language".
#include "Engine/Core/Text/String.h"
#include "Platform/Win32/StringResources.h"

constexpr int kFirstActionNameId = 102;
constexpr int kActionNameCount = 29;

// Copies string `id` of `language` into the buffer (converted to the
// program's code page) and returns the number of bytes used with the
// terminator; 0 leaves the buffer as it was (no buffer, a size below 2, or
// no such string or an empty one).
int LoadStringForLanguage(HINSTANCE module, UINT id, char* buffer, int size, WORD language);

// The language of HKEY_LOCAL_MACHINE "Language": "English" 1033, "French"
// 1036, "German" 1031, "Italian" 1040, "Spanish" 1034 (exact text); 1033
// for anything else or nothing.
WORD GetInputLanguageId();

// The string in the input language; empty when there is none.
String LoadActionName(UINT id);

// The game's string table of action names (once, at start-up).
void RegisterInputStringResources();
