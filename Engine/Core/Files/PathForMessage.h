#pragma once
// A file's name as a user finds it on disk, for the lines that name a file:
// '/' separators and each existing component in its spelling on disk (a
// resolved name is lower case with '\'). Components that are not on disk
// (a member of an archive, a missing file) are spelled as the data spells
// the name, when the game resolved it, else stay as given. Only the text
// changes: files are still opened and looked up by the name itself.
// errno is left as it was found.
#include "Engine/Core/Text/String.h"

String PathForMessage(const char* name);

// Remembers how the data spells a name the game resolved: `spelled` is
// `resolved` character for character in the data's own case (the game's
// path resolution calls it). The first spelling of a name is kept.
void RememberNameSpelling(const char* resolved, const char* spelled);
