/*
 * Builds a default set of game history files in memory, each with a file name, a form name and an
 * ordered list of items that carry their value in angle brackets. Files makes the whole set, File
 * picks one of it by name, and List turns a set into the name list of its paths. The position of
 * an item matters, so filler items keep the later ones in place.
 */
#include "tools/GameHistoryWriter.h"

#include <stdexcept>

namespace Tools {

namespace {

// "<prefix> <n> <suffix>" for n = first .. last.
void Numbered(std::vector<std::string>& items, const std::string& prefix, int first, int last,
              const std::string& suffix)
{
    // Both ends are included, and nothing is added when first is above last.
    for (int n = first; n <= last; ++n)
        items.push_back(prefix + " " + std::to_string(n) + " " + suffix);
}

} // namespace

std::vector<GameHistoryFile> GameHistoryWriter::Files()
{
    std::vector<GameHistoryFile> files;
    files.push_back({"Options.hst", "Options",
                     {"Crosshair <1>", "Hud <1>", "Subtitles <1>", "Gore <0>", "Vibration <1>", "Language <0>",
                      "Music volume <8>", "Effects volume <8>"}});
    files.push_back({"FrontEnd.hst", "FrontEnd",
                     {"Screen <0>", "Player (save <0>", "Difficulty (save <1>", "Level <0>", "Slot <0>", "Mode <0>",
                      "Controller <0>", "Music <1>", "Language <1>"}});
    GameHistoryFile save{"SaveFile.hst", "SaveFile", {"Level (save <0>", "Health (save <100>"}};
    // Level and Health are items 1 and 2, so starting at 3 makes Carry n the n-th item, at index n
    // - 1. The replacement below relies on that: t = 5 gives item 25 and t = 8 gives item 43.
    Numbered(save.items, "Carry", 3, 84, "(save <0>");
    // The weapons the Meadow's loadout enables stay enabled (items 6t - 5 of
    // the sniper pistol and the rocket launcher).
    for (int item : {25, 43})
        save.items[size_t(item - 1)] = "Carry " + std::to_string(item) + " (save <1>";
    save.items.push_back("Player health (save <100>");
    save.items.push_back("Secrets (save <0>");
    save.items.push_back("Flight missiles (save <3>");
    save.items.push_back("Flight view (save <8>");
    files.push_back(save);
    files.push_back({"Cheats.hst", "Cheats",
                     {"All modes <0>", "All weapons <0>", "Blind AI <0>", "Unused <0>", "Big heads <0>", "Unused <0>",
                      "Gallery <0>"}});
    // The unused items hold places: counted from 0, they put the continue slot at value 9 and the
    // space at 12.
    files.push_back({"MemoryUnit.hst", "MemoryUnit",
                     {"Status <0>", "Slot 0 used <0>", "Slot 1 used <0>", "Slot 2 used <0>", "Slot 3 used <0>",
                      "Unused <0>", "Unused <0>", "Unused <0>", "Unused <0>", "Continue slot <0>", "Saves found <0>",
                      "Unused <0>", "Space <0>"}});
    // The player's control set-up reads values 40 to 46 and writes 50.
    GameHistoryFile controls{"ControlSetup.hst", "ControlSetup", {}};
    // Forty fillers take values 0 to 39, counted from 0, so the seven named items land on 40 to
    // 46.
    Numbered(controls.items, "Control", 1, 40, "<0>");
    for (const char* item : {"Layout <0>", "Flight layout <0>", "Spring look <0>", "Invert look <0>", "Pad option <0>",
                             "Look speed across <5>", "Look speed up and down <5>"})
        controls.items.push_back(item);
    // Items 48 to 50 are values 47 to 49, which puts the pause pad on value 50.
    Numbered(controls.items, "Control", 48, 50, "<0>");
    controls.items.push_back("Pause pad <0>");
    files.push_back(controls);
    GameHistoryFile advanced{"MultiAdvancedOptions.hst", "MultiAdvancedOptions", {}};
    Numbered(advanced.items, "Option", 1, 12, "<0>");
    files.push_back(advanced);
    GameHistoryFile arsenal{"MultiArsenal.hst", "MultiArsenal", {}};
    Numbered(arsenal.items, "Arsenal", 1, 28, "<1>");
    files.push_back(arsenal);
    // The front end's match: mode 1 (deathmatch) on level 0 to 2 kills or 3 minutes.
    files.push_back({"Multiplayer.hst", "Multiplayer", {"Mode <1>", "Level <0>", "Frag limit <2>", "Time limit <3>"}});
    // Three items per local player (layout, model, team), then whether each
    // of the four has joined: players 1 and 2. Player n takes model n - 1.
    GameHistoryFile join{"MultiPlayerJoin.hst", "MultiPlayerJoin", {}};
    for (int n = 1; n <= 4; ++n) {
        const std::string player = "Player " + std::to_string(n);
        join.items.push_back(player + " layout <0>");
        join.items.push_back(player + " model <" + std::to_string(n - 1) + ">");
        join.items.push_back(player + " team <0>");
    }
    // A second loop is needed because the joined flags follow all twelve player items: player n's
    // flag is at index 11 + n.
    for (int n = 1; n <= 4; ++n)
        join.items.push_back("Player " + std::to_string(n) + " joined <" + (n <= 2 ? "1" : "0") + ">");
    files.push_back(join);
    return files;
}

GameHistoryFile GameHistoryWriter::File(const std::string& fileName)
{
    // The set is built anew on each call and the match is exact, including case; the caller gets a
    // copy.
    for (const GameHistoryFile& file : Files())
        if (file.fileName == fileName)
            return file;
    throw std::invalid_argument("no game history file " + fileName);
}

NameListWriter GameHistoryWriter::List(const std::vector<GameHistoryFile>& files)
{
    NameListWriter list;
    // The list keeps the order of the files passed in, which may be a part of the set.
    for (const GameHistoryFile& file : files)
        list.Add("$/Data/History/" + file.fileName);
    return list;
}

} // namespace Tools
