#include "tools/MultiplayerTables.h"

#include <stdexcept>

namespace Tools {

std::vector<MultiplayerTable> MultiplayerTables::Tables()
{
    std::vector<MultiplayerTable> tables;
    // Every level on foot is the arena; the flying ones are the arena in the sky.
    MultiplayerTable levels{"MultiPlayerLevel.txm", std::vector<std::string>(13, kArena)};
    levels.entries.push_back(kFlightLevel);
    levels.entries.push_back(kFlightLevel);
    tables.push_back(levels);
    tables.push_back({"MultiPlayerModel.txm", {"Ash", "Birch", "Cedar", "Damson"}});
    tables.push_back({"MultiPlayerActor.txm", std::vector<std::string>(4, kArenaPlayer)});
    // Own, team and others' messages of each flag event, in threes; a team
    // message follows the player's name.
    tables.push_back({"MultiCaptureTheFlag.txm",
                      {"You have the enemy flag!", "has the enemy flag", "The enemy has your flag!",
                       "You captured the flag!", "captured the flag", "The enemy captured your flag!",
                       "You dropped the flag", "dropped the flag", "The enemy dropped your flag",
                       "You returned your flag", "returned the flag", "The enemy returned their flag",
                       "You defended the flag", "defended the flag", "The enemy defended their flag",
                       "You killed the flag carrier", "killed the flag carrier", "The enemy killed your carrier"}});
    // Entry 5, the notice shown to a player knocked out of the round, is
    // left to the compy player's sample data.
    tables.push_back({"MultiLastManStanding.txm", {"Round", "Fight", "Press", "to go on", "You are out: a compy until the round ends", "wins the round"}});
    tables.push_back({"MultiPredator.txm", {"You are the predator!"}});
    tables.push_back({"MultiBagTag.txm", {"You have the bag!"}});
    return tables;
}

MultiplayerTable MultiplayerTables::Table(const std::string& fileName)
{
    for (const MultiplayerTable& table : Tables())
        if (table.fileName == fileName)
            return table;
    throw std::invalid_argument("no multiplayer table " + fileName);
}

KeyValueTableWriter MultiplayerTables::Text(const MultiplayerTable& table)
{
    KeyValueTableWriter text;
    for (size_t i = 0; i < table.entries.size(); ++i)
        if (!table.entries[i].empty())
            text.Pair(int32_t(i + 1), table.entries[i]);
    return text;
}

} // namespace Tools
