/*
 * Builds a small game data folder inside a test's temporary directory and makes a game read it.
 * The history files and their list are written first, then the game either reloads its history or
 * is pointed at the folder and initialised, so everything is on disk before it is looked for.
 */
#include "GameFolderTestSupport.h"

#include "Game/Shell/KavanGame.h"
#include "tools/GameDescriptionWriter.h"
#include "tools/KeyValueTableWriter.h"

namespace GameFolderTest {

void WriteHistory(const TestSupport::TempDir& dir, const std::map<std::string, HistoryValues>& files)
{
    Tools::NameListWriter list;
    // The map is walked in name order, so the list names the files in that order too.
    for (const auto& [name, values] : files) {
        std::vector<std::string> items;
        // Values {7, 9} become the items "Value0 <7>" and "Value1 <9>".
        for (size_t i = 0; i < values.size(); ++i)
            items.push_back("Value" + std::to_string(i) + " <" + std::to_string(values[i]) + ">");
        dir.Write("Data/History/" + name, Tools::KeyValueTableWriter::History(name, items).Str());
        list.Add("$/Data/History/" + name);
    }
    dir.Write("Data/History/history.txt", list.Str());
}

// Does not set the install folder: the game must already be pointed at this directory.
void SetHistory(KavanGame& game, const TestSupport::TempDir& dir, const std::map<std::string, HistoryValues>& files)
{
    WriteHistory(dir, files);
    game.LoadHistory();
}

void StartGame(KavanGame& game, const TestSupport::TempDir& dir, const std::map<std::string, HistoryValues>& files)
{
    Tools::GameDescriptionWriter description;
    description.DataPath(dir.Path());
    description.Level("$/Levels/One.atr");
    dir.Write("Game.txt", description.Str());
    WriteHistory(dir, files);
    // The folder has to be set before Init, which starts from it.
    game.SetInstallFolder(dir.Path().c_str());
    game.Init();
}

} // namespace GameFolderTest
