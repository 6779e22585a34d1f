#include "tools/SampleMultiplayerTexts.h"

namespace Tools {

std::vector<std::pair<std::string, std::string>> MultiplayerTexts(NameListWriter& index)
{
    // The game names these tables with backslashes.
    index.Add("$\\Data\\Text\\MultiDeathMessages.txm");
    KeyValueTableWriter death;
    death.Pair(1, "You are dead").Pair(2, "Press").Pair(3, "to fight again").Pair(4, "You fragged");
    return {{"Data/Text/MultiDeathMessages.txm", death.Str()}};
}

} // namespace Tools
