#pragma once
// The game's data folder as a test writes it: Game.txt naming one level and
// the history files, and the game started or its history loaded from it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Support/TempDir.h"

class KavanGame;

namespace GameFolderTest {

// The values of one history file, from value 0 on.
using HistoryValues = std::vector<int32_t>;

// The history files (value n is item n + 1) and their list "history.txt".
void WriteHistory(const TestSupport::TempDir& dir, const std::map<std::string, HistoryValues>& files);
// Writes the history files and loads them as the game's history.
void SetHistory(KavanGame& game, const TestSupport::TempDir& dir, const std::map<std::string, HistoryValues>& files);
// The game started as the program starts it: its Init on the folder, after a
// Game.txt of one level ("$/Levels/One.atr") and these history files.
void StartGame(KavanGame& game, const TestSupport::TempDir& dir, const std::map<std::string, HistoryValues>& files);

} // namespace GameFolderTest
