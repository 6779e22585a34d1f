// The values the game gives the history items it holds to a few: the
// history table holds a file's default to them, with a line.
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Events/Kinds/Screen/CinemaEvent.h"
#include "Game/Shell/KavanGame.h"

namespace {

// The files a save packs whole, one byte a value (Saves/KavanGameSaves.cpp).
constexpr const char* kSavedFiles[] = {"SaveFile.hst", "Options.hst", "ControlSetup.hst", "MultiAdvancedOptions.hst",
                                       "MultiArsenal.hst"};

} // namespace

bool KavanGame::GetHistoryItemRange(const char* fileName, int32_t item, HistoryItemRange* range)
{
    if (!fileName || !range)
        return false;
    if (CompareNoCase(fileName, "Options.hst") == 0) {
        if (item == kOptionLanguageItem) {
            *range = {0, 4, "the front end's language: 0 English, 1 French, 2 German, 3 Spanish, 4 any other"};
            return true;
        }
        if (item == CinemaEvent::kVolumeItem) {
            *range = {0, 10, "the volume in tenths, 0 silent to 10 full"};
            return true;
        }
    }
    for (const char* saved : kSavedFiles) {
        if (CompareNoCase(fileName, saved) == 0) {
            *range = {0, 255, "a save keeps each value of this file in one byte"};
            return true;
        }
    }
    return false;
}
