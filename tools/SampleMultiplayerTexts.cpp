#include "tools/SampleMultiplayerTexts.h"

namespace Tools {

std::vector<std::pair<std::string, std::string>> MultiplayerTexts(NameListWriter& index)
{
    // The game names these tables with backslashes.
    index.Add("$\\Data\\Text\\MultiDeathMessages.txm").Add("$\\Data\\Text\\MultiLastManStanding.txm");
    KeyValueTableWriter death;
    death.Pair(1, "You are dead").Pair(2, "Press").Pair(3, "to fight again").Pair(4, "You fragged");
    KeyValueTableWriter lastMan;
    lastMan.Pair(5, "You are out: a compy until the round ends");
    return {{"Data/Text/MultiDeathMessages.txm", death.Str()}, {"Data/Text/MultiLastManStanding.txm", lastMan.Str()}};
}

} // namespace Tools
