#pragma once
// The sample's pause screen: the level the player's pause command loads over
// the running one (drawn over it, the level below not updated, so the game's
// time stands still), built from widget data as the front end's menu is: a
// translucent root over the whole screen, the title "Paused", "Resume" and
// "Quit to menu", their texts in "Pause.txm" in the five languages, and a pad
// script that pauses the Meadow.
//
// The screen marks itself open in "FrontEnd.hst" (item 6 := 1) when it is set
// up, so that the player does not ask for it twice, pauses a running match
// ("DM:GM"), whose countdown would run on under it, and every sound ("Play
// sound" 0x400). Down and up move the focus; select on "Resume", or the
// pause button let go, clears the mark, resumes the match and the sounds
// and unloads the screen: the level below runs on (its player takes no
// button still held: its actions start only on presses it saw). Select on
// "Quit to menu" releases the carried player ("QuitSinglePlayer"), ends a
// match, resumes the sounds and unloads every level for the menu.
// The pad that works the screen is pad 0, whoever paused.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct SamplePause {
    // The screen the player asks for and the names of its widgets.
    static const char* const kScreen;
    static const char* const kRoot;
    static const char* const kTitle;
    static const char* const kResume;
    static const char* const kQuit;
    // The text table of the screen, as "TextIndex.txt" lists it.
    static const char* const kTexts;
    // The value the screen writes to "FrontEnd.hst" item 6 while it is open.
    static constexpr int32_t kOpenMark = 1;
    // A pad script (KAVAN4_PAD_SCRIPT) that passes the menu, pauses the
    // Meadow on its frame kPauseFrame (the pause button let go; the screen
    // runs from the frame after) and leaves the screen up.
    static const char* const kMeadowPauseScript;
    static constexpr uint32_t kPauseFrame = 30;

    struct File {
        std::string path; // under the data root
        std::vector<uint8_t> bytes;
    };
    // Every file of the screen, the texts of each language included. `menu`
    // is the level "Quit to menu" goes to.
    static std::vector<File> Files(const std::string& menu);
};

} // namespace Tools
