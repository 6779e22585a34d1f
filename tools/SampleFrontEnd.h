#pragma once
// The sample's front end: the first screen the game asks for, a menu built
// from widget data (a screen proxy, a root with a picture and a colour, a
// title, "Start", "Versus" with the match's mode beside it, "Quit", a label
// with the language option), its
// pictures, the texts of "FrontEnd.txm" in the five languages, what the
// Meadow's loading screen shows, and a pad script that passes the menu by
// one select.
//
// The pad moves the focus ("CoBu" links on the items, "Focus." down and
// up); select on "Start" fires "LoadingScreen" and "Level" to the Meadow,
// on "Versus" the match start "FE:SMP" (left and right there step the
// mode in the multiplayer history files), on "Quit" the quit event; three
// seconds without a button pressed start the Meadow as "Start" does, so
// unattended runs still get there.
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
    static const char* const kVersus;
    static const char* const kQuit;
    static const char* const kLanguageLabel;
    static const char* const kModeLabel;
    // "FrontEnd.txm" entry kModeTexts + n names mode number n ("Multiplayer.hst"
    // item 1): ModeName(n).
    static constexpr int32_t kModeTexts = 10;
    static const char* ModeName(int32_t number);
    // Seconds without a pressed button before the menu starts the Meadow.
    static constexpr float kIdleSeconds = 3.0f;
    // A pad script (KAVAN4_PAD_SCRIPT) that selects "Start" on frame 1, the
    // first at which the menu reads the pad: the Meadow then runs from
    // frame 2 on (a frame later than it would without a menu).
    static const char* const kPassMenuScript;
    // The level a match's scoreboard returns to: the same menu.
    static const char* const kBackground;

    struct File {
        std::string path; // under the data root
        std::vector<uint8_t> bytes;
    };
    // Every file of the front end, the "FrontEnd.txm" texts of each
    // language included. `meadow` is the level "Start" goes on to.
    static std::vector<File> Files(const std::string& meadow);
};

} // namespace Tools
