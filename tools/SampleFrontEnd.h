#pragma once
// The sample's front end: the first screen the game asks for, a menu built
// from widget data (a screen proxy, a root with a picture and a colour, a
// title, "Start", "Versus" with the match's mode beside it, "Load", "Quit",
// a label naming the language of the texts), the screen of the saved games, its
// pictures, the texts of "FrontEnd.txm" in the five languages, what the
// Meadow's loading screen shows, and a pad script that passes the menu by
// one select.
//
// The pad moves the focus ("CoBu" links on the items, "Focus." down and
// up); select on "Start" begins a new game: "Hist" sets "SaveFile.hst" back
// to its defaults, then "LoadingScreen" and "Level" to the Meadow,
// on "Versus" the match start "FE:SMP" (left and right there step the mode
// in the multiplayer history files), on "Load" goes to the saved games'
// screen, on "Quit" the quit event; a minute without a button pressed
// starts the Meadow as "Start" does (an attract start: a person reading the
// menu is not thrown into the game; unattended runs press select, as the
// pass-menu script does).
//
// The saved games' screen runs the save device's space check for the game
// saves as it starts and lists the four slots by what it found, with the
// number of saves at its foot; select on a slot the check found a save in
// loads it ("MemU." load of "game0" to "game3", the slot made the game's
// "continue" slot first) and "FE:StartLoadedGame" goes on to the saved
// level; on an empty or damaged slot, or when the load fails, its last line
// says so; "Back" returns to the menu.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct SampleFrontEnd {
    // The first screen and the names of its widgets.
    static const char* const kScreen;
    static const char* const kRoot;
    static const char* const kTitle;
    static const char* const kStart;
    static const char* const kLoad;
    static const char* const kVersus;
    static const char* const kQuit;
    static const char* const kLanguageLabel;
    static const char* const kModeLabel;
    // "FrontEnd.txm" entry kModeTexts + n names mode number n ("Multiplayer.hst"
    // item 1): ModeName(n).
    static constexpr int32_t kModeTexts = 10;
    static const char* ModeName(int32_t number);
    // Seconds without a pressed button before the menu starts the Meadow.
    static constexpr float kIdleSeconds = 60.0f;
    // A pad script (KAVAN4_PAD_SCRIPT) that selects "Start" on frame 1, the
    // first at which the menu reads the pad: the Meadow then runs from
    // frame 2 on (a frame later than it would without a menu).
    static const char* const kPassMenuScript;
    // The level a player comes back to (a match's scoreboard, the pause
    // screen's quit, the saved games' "Back"): the same menu, which waits
    // for the player (no idle start).
    static const char* const kBackground;

    // The saved games' screen and its widgets; slot n (0 to 3) is the
    // widget SlotWidget(n).
    static const char* const kLoadScreen;
    static const char* const kLoadRoot;
    static const char* const kLoadTitle;
    static const char* const kLoadBack;
    static const char* const kLoadStatus;
    static const char* const kLoadMessage;
    static constexpr int32_t kSlots = 4;
    static std::string SlotWidget(int32_t slot);
    // Items of "MemoryUnit.hst": slot n holds a save (kFirstSlotUsedItem +
    // n), the slot of the game in play, the saves the check found.
    static constexpr int32_t kFirstSlotUsedItem = 2;
    static constexpr int32_t kContinueSlotItem = 10;
    static constexpr int32_t kSavesFoundItem = 11;
    // "FrontEnd.txm" entries: kSlotTexts + 3n names slot n empty, the next
    // one slot n holding a save, the third slot n holding a damaged one; the
    // others are the screen's and the save point's words.
    static constexpr int32_t kTextLoad = 6;
    static constexpr int32_t kTextBack = 7;
    static constexpr int32_t kTextLoadTitle = 30;
    static constexpr int32_t kTextSavesFound = 31;
    static constexpr int32_t kTextNoSave = 32;
    static constexpr int32_t kTextNotLoaded = 33;
    static constexpr int32_t kTextSaving = 34;
    static constexpr int32_t kTextSaved = 35;
    static constexpr int32_t kTextNotSaved = 36;
    static constexpr int32_t kTextDamaged = 37;
    static constexpr int32_t kSlotTexts = 40;

    struct File {
        std::string path; // under the data root
        std::vector<uint8_t> bytes;
    };
    // Every file of the front end, the "FrontEnd.txm" texts of each
    // language included. `meadow` is the level "Start" goes on to.
    static std::vector<File> Files(const std::string& meadow);
};

} // namespace Tools
