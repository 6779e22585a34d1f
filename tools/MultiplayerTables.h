#pragma once
// The multiplayer text tables the front end and the modes read: the level
// paths, the players' display names and actor files, and the messages of
// the capture-the-flag, last-man-standing, predator and bag-tag modes. The
// history files behind the match set-up are GameHistoryWriter's.
#include <string>
#include <vector>

#include "tools/KeyValueTableWriter.h"

namespace Tools {

struct MultiplayerTable {
    std::string fileName;              // "MultiPlayerLevel.txm"
    std::vector<std::string> entries;  // entry 1 first; an empty one is not written
};

struct MultiplayerTables {
    // The sample's match: the arena, its player type, the names of the four models.
    static constexpr const char* kArena = "$/Data/Levels/Arena/Arena.atr";
    static constexpr const char* kArenaPlayer = "$/Data/Actors/Multiplayer/ArenaPlayer/ArenaPlayer.atr";
    static constexpr const char* kFlightLevel = "$/Data/Levels/SkyArena/SkyArena.atr";

    // "MultiPlayerLevel.txm" (15: 1 to 13 the levels on foot, 14 and 15 the
    // flying ones, the arena in the sky), "MultiPlayerModel.txm", "MultiPlayerActor.txm",
    // "MultiCaptureTheFlag.txm" (18), "MultiLastManStanding.txm" (1 to 6),
    // "MultiPredator.txm", "MultiBagTag.txm".
    static std::vector<MultiplayerTable> Tables();
    static MultiplayerTable Table(const std::string& fileName);
    static KeyValueTableWriter Text(const MultiplayerTable& table);
    // The name the game looks each table up by: "$\Data\Text\<file>".
    static std::string IndexName(const MultiplayerTable& table) { return "$\\Data\\Text\\" + table.fileName; }
};

} // namespace Tools
