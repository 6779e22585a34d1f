// Pad scripts: spans of frames, "after" sections counted from a level's first
// frame, pressed and released against the previous frame, the pad written in
// both input modes, and scripts refused with the line that is wrong.
#include <string>

#include "App/Input/PadScript.h"
#include "Support/TempDir.h"
#include "InputFixture.h"
#include "tools/PadScriptWriter.h"

namespace {

// The suite is named after the class under test, reached as ::PadScript.
class PadScript : public InputFixture {
protected:
    // ASSERT_TRUE leaves only this helper when parsing fails, so the calling test still runs on
    // after the failure is recorded.
    void Load(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(script.Parse(text, &error)) << error;
    }
    // One frame: the pad updated, then the script.
    const PadState& Step(uint32_t frame, const char* level = nullptr)
    {
        // The order matters: the script replaces what the devices or window keys just produced.
        // Applied first, its values would be overwritten by the update.
        UpdatePadState();
        script.Apply(frame, level);
        // This refers to the live state of pad 0, so a caller must read what it needs before the
        // next Step() changes it.
        return GetPadState(0);
    }
    ::PadScript script;
};

TEST_F(PadScript, SpansHoldTheirButtonsAndLooksAndUncoveredFramesHoldNothing)
{
    // The last span gives '-' for no buttons and looks outside the range: 2.5 is cut to 1 and -7
    // to -1. Frames 0, 5, 7 and 10 lie outside the spans and must read as an idle pad, with the
    // looks back at 0.
    Load(Tools::PadScriptWriter()
             .Note("walk, then walk and look")
             .Span(2, 4, {"kPadMoveForward"})
             .Span(6, 6, {"kPadMoveForward", "kPadJump"}, 0.5f, -0.25f)
             .Raw("8-9 -  2.5 -7   # looks clamped")
             .Str());
    struct {
        uint32_t frame;
        uint32_t held;
        float x, y;
    } const cases[] = {
        {0, 0, 0, 0},
        {2, kPadMoveForward, 0, 0},
        {4, kPadMoveForward, 0, 0},
        {5, 0, 0, 0},
        {6, kPadMoveForward | kPadJump, 0.5f, -0.25f},
        {7, 0, 0, 0},
        {8, 0, 1.0f, -1.0f},
        {10, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PadState& pad = Step(c.frame);
        EXPECT_EQ(pad.held, c.held) << c.frame;
        // notHeld is the complement of held within kPadAllButtons, so bits that belong to no
        // button stay 0.
        EXPECT_EQ(pad.notHeld, c.held ^ kPadAllButtons) << c.frame;
        EXPECT_EQ(pad.lookHorizontal, c.x) << c.frame;
        EXPECT_EQ(pad.lookVertical, c.y) << c.frame;
        // A scripted pad counts as connected even on frames that no span covers.
        EXPECT_EQ(pad.connected, 1) << c.frame;
    }
}

TEST_F(PadScript, PressedAndReleasedComeFromThePreviousFrame)
{
    // Jump is down on frames 0 to 2 and duck on 2 and 3. Frame 2 therefore presses duck alone,
    // since jump was already down; frame 3 releases jump and frame 4 releases duck, although no
    // span covers frame 4.
    Load("0-1 kPadJump\n2 kPadJump+kPadDuck\n3 kPadDuck\n");
    struct {
        uint32_t pressed, released;
    } const frames[] = {
        {kPadJump, 0},
        {0, 0},
        {kPadDuck, 0},
        {0, kPadJump},
        {0, kPadDuck},
        {0, 0},
    };
    for (uint32_t f = 0; f < 6; ++f) {
        const PadState& pad = Step(f);
        EXPECT_EQ(pad.pressed, frames[f].pressed) << f;
        EXPECT_EQ(pad.released, frames[f].released) << f;
    }
}

TEST_F(PadScript, ItReplacesThePadInBothInputModes)
{
    Start();
    Load("0-9 kPadMoveLeft 0.75\n");
    for (int mode : {kPadWindowKeys, kPadDevices}) {
        SetPadInputMode(mode);
        // A device's key goes under the script.
        In().Send("Keyboard", InputEvent::Key(DIK_SPACE, true));
        // The mode value doubles as the frame number, so both modes must lie within the span 0-9
        // for the script to be holding anything.
        const PadState& pad = Step(uint32_t(mode));
        EXPECT_EQ(pad.held, kPadMoveLeft) << mode;
        EXPECT_EQ(pad.lookHorizontal, 0.75f) << mode;
        // Let the key up again so that the pass for the second mode begins with a fresh press.
        In().Send("Keyboard", InputEvent::Key(DIK_SPACE, false));
    }
}

TEST_F(PadScript, AfterCountsAgainFromTheLevelsFirstFrame)
{
    // Frame numbers after an 'after' line count from the frame on which that section starts. A
    // level can be named by its bare name or by its full path.
    Load(Tools::PadScriptWriter()
             .Span(0, 100, {"kPadKeyConfirm"})
             .After("Meadow")
             .Span(0, 1, {"kPadMoveForward"})
             .Span(3, 3, {"kPadJump"})
             .After("$/Data/Levels/Grotto/Grotto.atr")
             .Span(0, 0, {"kPadDuck"})
             .Str());
    const char* front = "$/Data/Levels/FrontEnd/Menu.atr";
    // Differs from the script's 'Meadow' in case, slashes and root, and must still match it.
    const char* meadow = "c:\\kavan\\data\\levels\\meadow\\meadow.atr";
    const char* grotto = "$/Data/Levels/Grotto/Grotto.atr";
    struct {
        uint32_t frame;
        const char* level;
        uint32_t held;
        int section;
    } const cases[] = {
        {0, nullptr, kPadKeyConfirm, 0},
        // The Grotto before the Meadow: its section waits for the Meadow's.
        {5, grotto, kPadKeyConfirm, 0},
        {6, front, kPadKeyConfirm, 0},
        {40, meadow, kPadMoveForward, 1},
        {41, meadow, kPadMoveForward, 1},
        {42, meadow, 0, 1},
        {43, meadow, kPadJump, 1},
        {44, front, 0, 1},
        {50, grotto, kPadDuck, 2},
        {51, meadow, 0, 2},
    };
    // The Meadow section starts at frame 40, so frame 43 is its frame 3 and presses jump. Frame 44
    // shows that leaving the level does not end the section: its own frame 4 is merely uncovered.
    // The Grotto section takes over at 50, and the return to the Meadow at 51 does not bring the
    // earlier section back.
    for (const auto& c : cases) {
        EXPECT_EQ(Step(c.frame, c.level).held, c.held) << c.frame;
        // Read after Step(), because applying the script is what moves it on to the next section.
        EXPECT_EQ(script.RunningSection(), c.section) << c.frame;
    }
    // The start is kept as a frame of the whole run, not as one relative to the section before.
    EXPECT_EQ(script.SectionStart(), 50u);
}

TEST_F(PadScript, BadScriptsAreRefusedWithTheirLine)
{
    // Lines count from 1, and blank and comment lines are counted too. Spans must rise without
    // overlap: 3-8 fails after 0-4 because frames 3 and 4 are already taken. 4294967296 is one
    // more than a 32-bit frame number can hold.
    struct {
        const char* text;
        const char* error;
    } const cases[] = {
        {"0-4 kPadJump\n# fine\n3-8 kPadDuck\n", "line 3: frames 3-8 do not follow the span of line 1"},
        {"5 kPadJump\n2 kPadDuck\n", "line 2: frames 2 do not follow the span of line 1"},
        {"\n0 kPadJump+kPadJmp\n", "line 2: 'kPadJmp' is not a pad button"},
        {"0 Jump\n", "line 1: 'Jump' is not a pad button"},
        {"\v \f\n0 Jump\n", "line 2: 'Jump' is not a pad button"},
        {"0 kPadJump+\n", "line 1: '' is not a pad button"},
        {"0\n", "line 1: no buttons after the frames (write '-' for none)"},
        {"x kPadJump\n", "line 1: 'x' is not a frame or a span of frames"},
        {"-3 kPadJump\n", "line 1: '-3' is not a frame or a span of frames"},
        {"9-2 -\n", "line 1: the span 9-2 ends before it starts"},
        {"4294967296 -\n", "line 1: '4294967296' is not a frame or a span of frames"},
        {"0 - 0.5 up\n", "line 1: 'up' is not a look value"},
        {"0 - nan\n", "line 1: 'nan' is not a look value"},
        {"0 - 0 0 0\n", "line 1: more than two look values"},
        {"0 -\nafter\n", "line 2: 'after' needs the name of a level"},
        {"pad 4\n", "line 1: 'pad' needs one pad number from 0 to 3"},
        {"pad\n", "line 1: 'pad' needs one pad number from 0 to 3"},
        {"pad 1 2\n", "line 1: 'pad' needs one pad number from 0 to 3"},
        {"pad 2\n0-4 kPadJump\n3 kPadDuck\n", "line 3: frames 3 do not follow the span of line 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A refused script leaves one empty section, so nothing parsed before the bad line can
        // drive the pad. The case '0 -' followed by a bare 'after' shows this, as its first line
        // is valid.
        EXPECT_EQ(script.Sections().size(), 1u);
        EXPECT_TRUE(script.Sections()[0].spans.empty());
    }
    // A new section starts its own count: the same frames again are fine.
    EXPECT_TRUE(script.Parse("0-4 kPadJump\nafter Meadow\n0-4 kPadJump\n", nullptr));
    std::string error;
    EXPECT_FALSE(script.LoadFile("/nonexistent-kavan/none.txt", &error));
    EXPECT_EQ(error, "cannot read '/nonexistent-kavan/none.txt'");
}

// The messages a run prints for a script it cannot use: an empty file, a
// line's words escaped and cut short (a binary file's bytes never reach the
// terminal), and the sections a run ended before.
TEST_F(PadScript, TheMessagesNameTheFileOrTheLineInPrintableText)
{
    TestSupport::TempDir dir;
    const std::string empty = dir.Write("empty.txt", std::string());
    std::string error;
    EXPECT_FALSE(script.LoadFile(empty, &error));
    EXPECT_EQ(error, "'" + empty + "' is empty: it drives nothing");
    // The explicit length of 8 counts the raw bytes up to and including the newline.
    const std::string binary = dir.Write("binary.txt", std::string("0 \x8F\x01\\ok\n", 8));
    EXPECT_FALSE(script.LoadFile(binary, &error));
    // The backslash is itself escaped, as \x5C, so a script's own text cannot be mistaken for an
    // escape the message added.
    EXPECT_EQ(error, "line 1: '\\x8F\\x01\\x5Cok' is not a pad button");
    // Of the 30 letters the message keeps 24 and marks the cut with three dots.
    EXPECT_FALSE(script.Parse("0 " + std::string(30, 'B') + "\n", &error));
    EXPECT_EQ(error, "line 1: '" + std::string(24, 'B') + "...' is not a pad button");

    const struct {
        const char* level;  // the level that runs on top; null: none
        const char* error;  // null: every section started
    } cases[] = {
        {nullptr, "line 2: the run ended before a level 'Meadow' ran on top after the section before it; 2 sections "
                  "never played"},
        {"Meadow", "line 4: the run ended before a level 'Grotto' ran on top after the section before it; it never "
                   "played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level ? c.level : "(none)");
        Load("0 -\nafter Meadow\n0 -\nafter Grotto\n0 -\n");
        Step(0, nullptr);
        Step(1, c.level);
        error.clear();
        EXPECT_FALSE(script.AllSectionsStarted(&error));
        EXPECT_EQ(error, c.error);
    }
    // Carries on from the last case above, in which the Meadow section is already running; the
    // Grotto can then start the final section. Reordering the cases would break this step.
    Step(2, "Grotto");
    EXPECT_TRUE(script.AllSectionsStarted(&error));
}

TEST_F(PadScript, PadLinesDriveTheSplitScreenPadsWhichExistOnlyWhenNamed)
{
    EXPECT_EQ(GetPadState(1).connected, 0) << "no script: no pad 1";
    Tools::PadScriptWriter writer;
    // Spans belong to pad 0 until Pad() names another. Each pad keeps its own frame order, so 0-4
    // for pad 1 may follow 0-9 for pad 0.
    writer.Span(0, 9, {"kPadKeyConfirm"}).Pad(1).Span(0, 4, {"kPadPrimaryFire"}, 0.5f);
    // Back on pad 0, 10-11 is accepted because it follows that pad's earlier span 0-9, whatever
    // the other pads had in between.
    writer.Pad(3).Span(2, 3, {"kPadJump"}).Pad(0).Span(10, 11, {"kPadDuck"});
    writer.After("Arena").Pad(1).Span(5, 5, {"kPadUse"});
    Load(writer.Str());
    EXPECT_TRUE(script.DrivesPad(1));
    EXPECT_FALSE(script.DrivesPad(2));
    EXPECT_TRUE(script.DrivesPad(3));
    Step(0);
    EXPECT_EQ(GetPadState(0).held, kPadKeyConfirm);
    EXPECT_EQ(GetPadState(1).held, kPadPrimaryFire);
    EXPECT_EQ(GetPadState(1).pressed, kPadPrimaryFire);
    EXPECT_EQ(GetPadState(1).lookHorizontal, 0.5f);
    EXPECT_EQ(GetPadState(1).padId, 1);
    EXPECT_EQ(GetPadState(1).connected, 1);
    EXPECT_EQ(GetPadState(2).connected, 0) << "never named";
    // Being named in the script is enough to connect pad 3 from frame 0, though its first span
    // begins at frame 2.
    EXPECT_EQ(GetPadState(3).connected, 1);
    EXPECT_EQ(GetPadState(3).held, 0u);
    Step(2);
    EXPECT_EQ(GetPadState(3).pressed, kPadJump);
    // Frames 3 and 4 are never stepped. The release of pad 1's button is found against the last
    // frame applied, which was 2, where the span 0-4 still held it.
    Step(5);
    EXPECT_EQ(GetPadState(1).released, kPadPrimaryFire);
    Step(10);
    EXPECT_EQ(GetPadState(0).held, kPadDuck) << "pad 0 again after 'pad 0'";
    // A new section counts the pads' spans from its own start.
    Step(20, "Arena");
    // The Arena section started at frame 20, so frame 25 is its frame 5, the only one on which pad
    // 1 holds the button.
    Step(25, "Arena");
    EXPECT_EQ(GetPadState(1).held, kPadUse);
    EXPECT_EQ(GetPadState(3).held, 0u);
    // Pad 0's rules stay: the window keys and the reset.
    ResetPadState();
    EXPECT_EQ(GetPadState(1).connected, 0);
    // Index 4 is beyond the last pad, and reading it gives a pad that is not connected.
    EXPECT_EQ(GetPadState(4).connected, 0);
}

TEST_F(PadScript, TheWriterWritesWhatTheReaderReads)
{
    // Goes through the whole name table, so a button added there is checked without a change here.
    // The look values -0.125 and 1 are exact in binary, which lets them be compared for equality
    // after the trip through text.
    for (int i = 0; i < ::PadScript::ButtonNameCount(); ++i) {
        const std::string name = ::PadScript::ButtonName(i);
        ::PadScript one;
        ASSERT_TRUE(one.Parse(Tools::PadScriptWriter().Frame(0, {name}, -0.125f, 1.0f).Str(), nullptr))
            << name;
        // Has to stop the test on failure, since the next line indexes the first span.
        ASSERT_EQ(one.Sections()[0].spans.size(), 1u);
        const ::PadScript::Span& span = one.Sections()[0].spans[0];
        EXPECT_EQ(span.buttons, ::PadScript::ButtonBit(name)) << name;
        // Needed beside the comparison above, which would also hold if the parser and the lookup
        // both gave 0 for a name.
        EXPECT_NE(span.buttons, 0u) << name;
        EXPECT_EQ(span.lookHorizontal, -0.125f);
        EXPECT_EQ(span.lookVertical, 1.0f);
    }
}

} // namespace
