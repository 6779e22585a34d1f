#pragma once
// The game's history files as the game reads them: each file's title and
// item names (with their "(save" marks and "<default>"s) in item order, so
// that the sample data and the tests write files of the item counts the
// game's packers and readers expect.
#include <string>
#include <vector>

#include "tools/KeyValueTableWriter.h"

namespace Tools {

struct GameHistoryFile {
    std::string fileName;  // "Options.hst"
    std::string title;
    std::vector<std::string> items;
};

class GameHistoryWriter {
public:
    // "Options.hst" 8 items, "FrontEnd.hst" 9, "SaveFile.hst" 86,
    // "Cheats.hst" 7, "MemoryUnit.hst" 13, "ControlSetup.hst" 51,
    // "MultiAdvancedOptions.hst" 12, "MultiArsenal.hst" 28,
    // "Multiplayer.hst" 4, "MultiPlayerJoin.hst" 16.
    static std::vector<GameHistoryFile> Files();
    static GameHistoryFile File(const std::string& fileName);
    static KeyValueTableWriter Table(const GameHistoryFile& file)
    {
        return KeyValueTableWriter::History(file.title, file.items);
    }
    // The history list naming every file as "$/Data/History/<name>".
    static NameListWriter List(const std::vector<GameHistoryFile>& files);
};

} // namespace Tools
