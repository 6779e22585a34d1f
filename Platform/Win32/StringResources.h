#pragma once
// String tables among the program's resources, found by language as Windows
// keeps them: blocks of 16 strings (block id / 16 + 1), each string a UTF-16
// length followed by its characters. The program registers its strings at
// start-up; FindResourceExA and the calls after it read the blocks back.
// Also the one text conversion the game makes of such strings.
#include "Platform/Win32/Win32Types.h"

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;

inline const char* const RT_STRING = MAKEINTRESOURCEA(6);

// Language ids (primary language and sub-language in one word).
constexpr WORD LANG_ID_GERMAN = 1031;
constexpr WORD LANG_ID_ENGLISH_US = 1033;
constexpr WORD LANG_ID_SPANISH = 1034;
constexpr WORD LANG_ID_FRENCH = 1036;
constexpr WORD LANG_ID_ITALIAN = 1040;

// Null when the module has no resource of that type, name and language.
HRSRC FindResourceExA(HINSTANCE module, const char* type, const char* name, WORD language);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);

// The program's code page (what CP_ACP and CP_THREAD_ACP mean here) is
// Windows-1252, as the game's texts are; CP_UTF8 is UTF-8. Characters the
// code page lacks become the default character ('?' when none is given).
constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
// A count of -1 converts up to and including the terminator. An output
// size of 0 asks for the size needed. Returns the bytes written (0 on failure).
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* wide, int wideCount, char* out, int outSize,
                        const char* defaultChar, BOOL* usedDefault);

namespace Platform {

// Adds string `id` in `language` (UTF-8 text) to the program's string tables.
void RegisterStringResource(int id, WORD language, const char* utf8Text);
// Forgets every registered string (tests).
void ClearStringResources();

} // namespace Platform
