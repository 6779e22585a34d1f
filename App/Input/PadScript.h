#pragma once
// A pad script: what pad 0 holds on each rendered frame of an unattended run
// (KAVAN4_PAD_SCRIPT in headless and egl runs, or installed by a test), so
// that the same script and seed give the same run, frame for frame.
//
//   # a comment, to the end of the line
//   0-59 -                              <- frames 0 to 59: nothing held
//   60 kPadKeyConfirm                   <- frame 60: the front end's select
//   after Meadow                        <- count again from the Meadow's first frame
//   0-119 kPadMoveForward 0.5           <- walk forward, looking right at half rate
//   120-129 kPadJump+kPadMoveForward 0 -0.25
//   pad 1                               <- the lines below drive pad 1
//   0-30 kPadPrimaryFire
//
// A line is FIRST[-LAST] BUTTONS [LOOKX [LOOKY]]: rendered frames counted
// from 0, the pad bits by their kPad names joined by '+' ('-' for none), and
// the two look values (horizontal, vertical; clamped to [-1, 1], 0 when
// left out). Within a section the spans rise without overlapping. Frames no
// span covers hold nothing. "after <level>" starts a section whose frame 0 is
// the first frame at which that level runs on top (named by its whole name
// or by its file name without folder and extension, in any case), once the
// section before it has started; the section before it ends there.
// "pad N" (0 to 3) makes the lines after it, up to the next "pad" or
// "after" line, drive pad N; each pad's spans rise on their own. Pads 1 to
// 3 (split-screen players) exist only when a script names them: they are
// connected from the script's first frame on.
//
// Applied after UpdatePadState, the script replaces pad 0 (and the pads it
// names) in both input modes: its held bits and look values, pressed and
// released against the previous frame's, connected. HeadlessInput::ScriptFrame, by contrast,
// feeds the devices below the action mapper.
#include <cstdint>
#include <string>
#include <vector>

#include "App/Input/PadState.h"

class PadScript {
public:
    struct Span {
        uint32_t first;
        uint32_t last;
        uint32_t buttons;
        float lookHorizontal;
        float lookVertical;
        int line;
    };
    static constexpr int kPads = 4;
    struct Section {
        std::string level; // empty: from the program's first frame
        int line;
        std::vector<Span> spans; // pad 0's
        std::vector<Span> otherPads[kPads - 1]; // pads 1 to 3
    };

    // Replaces the script with the text's. False, with "line N: why" in
    // `error`, for text that is not a script; the script is then empty.
    bool Parse(const std::string& text, std::string* error);
    // The same for a file; an unreadable or empty file is an error too. An
    // error quotes a line's words escaped and cut short ("\x8F\x01..."),
    // so that a binary file's bytes do not reach the terminal.
    bool LoadFile(const std::string& path, std::string* error);

    // The pad bit of a kPad name (0 when there is none such).
    static uint32_t ButtonBit(const std::string& name);
    // A name of each button: bit 0x1 is kPadKeyLeft, and so on.
    static int ButtonNameCount();
    static const char* ButtonName(int index);

    // Once a frame, after UpdatePadState: `frame` counts the rendered frames
    // before this one, `topLevel` names the level on top of the stack (null
    // or "" when none). Writes pad 0 and every pad the script names.
    void Apply(uint32_t frame, const char* topLevel);
    // What the script holds on this frame (after Apply has found the section).
    const Span* Current() const { return m_current; }
    // The section that runs (-1 before the first has started) and its frame 0.
    int RunningSection() const { return m_section; }
    uint32_t SectionStart() const { return m_sectionStart; }

    const std::vector<Section>& Sections() const { return m_sections; }
    // At the end of a run: false, with "line N: why" in `error`, when a
    // section never started (its "after" level never ran on top, or the run
    // ended first).
    bool AllSectionsStarted(std::string* error) const;
    // Whether a "pad N" line named the pad (pad 0 is always driven).
    bool DrivesPad(int pad) const { return pad == 0 || (pad > 0 && pad < kPads && m_padNamed[pad]); }

    // Whether a level name is the one a section waits for.
    static bool NamesLevel(const std::string& wanted, const char* levelName);

private:
    // A pad's record from its span (none: nothing held), against the held
    // bits of its frame before, which it updates.
    static PadState Record(int pad, const Span* current, uint32_t& previousHeld);

    std::vector<Section> m_sections;
    int m_section = -1;
    uint32_t m_sectionStart = 0;
    size_t m_cursor = 0;
    uint32_t m_lastAt = 0;
    const Span* m_current = nullptr;
    uint32_t m_previousHeld = 0;
    bool m_padNamed[kPads] = {true, false, false, false};
    uint32_t m_otherPreviousHeld[kPads - 1] = {0, 0, 0};
};

// The script that the game application applies every frame (not owned;
// null: none).
void InstallPadScript(PadScript* script);
PadScript* GetPadScript();
