#pragma once
// The sample texts of the multiplayer players: the death panel's three
// lines and the killer's message ("MultiDeathMessages.txm" items 1-4) and
// the compy's notice (item 5 of "MultiLastManStanding.txm").
#include <string>
#include <utility>
#include <vector>

#include "tools/KeyValueTableWriter.h"

namespace Tools {

// The tables by their file names under the data folder; their index names
// are added to the text index.
std::vector<std::pair<std::string, std::string>> MultiplayerTexts(NameListWriter& index);

} // namespace Tools
