/*
 * Checks the formatted text functions against a headless platform backend that records output, so
 * tests can read back what was written. Text passes from LogPrintf or ScreenPrintf to whichever
 * functions SetTextOutput installed, and two capture functions append it to global vectors that a
 * test clears before relying on them. DebugPrintf and Fatal are checked through the records of the
 * backend itself. The fixture switches to the headless backend before each test, and afterwards
 * resets the text outputs, which would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/Win32.h"

namespace {

// Puts standard output into the call log so the order of every output shows.
class OrderedBackend : public Platform::HeadlessBackend {
public:
    void WriteStdout(const char* text, size_t length) override
    {
        // The copy is bounded by length, so the text needs no terminator.
        Record("stdout(" + std::string(text, length) + ")");
        // The base class call keeps Stdout() filled, which the fatal test compares in addition to
        // the call log.
        HeadlessBackend::WriteStdout(text, length);
    }
};

class Diagnostics : public ::testing::Test {
protected:
    void SetUp() override { headless = &Platform::UseHeadless(); }
    void TearDown() override
    {
        // Installed outputs outlive the test that set them, so a capture function left in place
        // would swallow the next test's output.
        ResetTextOutput();
        Platform::UseHeadless();
    }

    Platform::HeadlessBackend* headless = nullptr;
};

// Output functions are plain function pointers without a user argument, so what they capture has
// to live in globals.
std::vector<std::string> g_logLines;
std::vector<std::tuple<std::string, int32_t, int32_t>> g_screenLines;

void CaptureLog(const char* text)
{
    g_logLines.emplace_back(text);
}

void CaptureScreen(const char* text, int32_t column, int32_t row)
{
    g_screenLines.emplace_back(text, column, row);
}

TEST_F(Diagnostics, DefaultOutputsWriteLogLinesAndDropScreenText)
{
    SetTextOutput(nullptr, nullptr);
    // "%%" prints one percent sign, so the count is 10 with the end of line included.
    EXPECT_EQ(LogPrintf("100%% done\n"), 10);
    // The count of "fps 60" is returned even though no screen output is installed to show it.
    EXPECT_EQ(ScreenPrintf(2, 13, "fps %d", 60), 6);
    EXPECT_EQ(headless->Stdout(), "100% done\n");
}

TEST_F(Diagnostics, InstalledOutputsReceiveTheFormattedText)
{
    g_logLines.clear();
    g_screenLines.clear();
    SetTextOutput(CaptureLog, CaptureScreen);
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; the engine's formatter rounds
    // such a tie away from zero.
    LogPrintf("%s=%.1f", "speed", 2.25);
    ScreenPrintf(2, 16, "%g", 0.25);
    EXPECT_EQ(g_logLines, std::vector<std::string>{"speed=2.3"});
    ASSERT_EQ(g_screenLines.size(), 1u);
    EXPECT_EQ(g_screenLines[0], std::make_tuple(std::string("0.25"), 2, 16));
    // An installed log output replaces standard output instead of adding to it.
    EXPECT_EQ(headless->Stdout(), "");

    // A null log output puts standard output back, the screen output stays.
    SetTextOutput(nullptr, CaptureScreen);
    LogPrintf("back");
    ScreenPrintf(0, 0, "x");
    EXPECT_EQ(headless->Stdout(), "back");
    EXPECT_EQ(g_screenLines.size(), 2u);
}

TEST_F(Diagnostics, StaticBuffersHoldAtMost511Characters)
{
    std::string longText(700, 'a');
    const char* text = FormatStatic("%s", longText.c_str());
    EXPECT_EQ(std::string(text), std::string(511, 'a'));
    EXPECT_EQ(FormatStatic("%d", 1), text);  // one buffer, overwritten
    // The earlier pointer now reads the new text, so a caller that wants to keep a result must
    // copy it before the next call.
    EXPECT_STREQ(text, "1");

    g_logLines.clear();
    SetTextOutput(CaptureLog, nullptr);
    // The full text has 701 characters. The count is what was kept, not what would have been
    // needed as with snprintf, and the final '!' is lost.
    EXPECT_EQ(LogPrintf("%s!", longText.c_str()), 511);
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_EQ(g_logLines[0], std::string(511, 'a'));
}

// A line cut to the buffer keeps its end of line: it does not run into the
// next one.
TEST_F(Diagnostics, ALogLineCutToTheBufferKeepsItsEndOfLine)
{
    g_logLines.clear();
    SetTextOutput(CaptureLog, nullptr);
    // The cut gives up one more 'a' to make room for the end of line: 510 letters and "\n" make
    // 511.
    EXPECT_EQ(LogPrintf("%s\n", std::string(700, 'a').c_str()), 511);
    EXPECT_EQ(LogPrintf("%s\n", std::string(509, 'b').c_str()), 510);
    ASSERT_EQ(g_logLines.size(), 2u);
    EXPECT_EQ(g_logLines[0], std::string(510, 'a') + "\n");
    EXPECT_EQ(g_logLines[1], std::string(509, 'b') + "\n") << "a line that fits is whole";
}

TEST_F(Diagnostics, FormattingIntoAnArrayIsBoundedByTheArray)
{
    char small[8];
    // The capacity comes from the array argument itself. "12-abcdefgh" has 11 characters, and 8
    // bytes hold 7 of them and the terminator.
    EXPECT_EQ(FormatString(small, "%d-%s", 12, "abcdefgh"), 7);
    EXPECT_STREQ(small, "12-abcd");
    char roomy[32];
    EXPECT_EQ(FormatString(roomy, "%s %d", "left", 3), 6);
    EXPECT_STREQ(roomy, "left 3");
}

TEST_F(Diagnostics, DebugPrintfUsesTheCLibraryFormatter)
{
    // The C library rounds the tie 2.5 to the even 2 and prints no point, where VFormat gives "3."
    // for the same format.
    DebugPrintf("%g|%.0f\n", 0.5, 2.5);
    EXPECT_EQ(headless->Stdout(), "0.5|2\n");
    EXPECT_EQ(headless->DebugLines(), std::vector<std::string>{"0.5|2\n"});

    std::string longText(5000, 'b');
    headless->ClearStdout();
    DebugPrintf("%s", longText.c_str());
    EXPECT_EQ(headless->Stdout(), std::string(4095, 'b'));
}

TEST_F(Diagnostics, FatalReportsEverywhereThenExitsWithMinus666)
{
    OrderedBackend backend;
    // The backend is a local of this test, so TearDown has to install another one in its place.
    Platform::Install(&backend);
    // The headless backend throws where the real platform would end the process, which lets the
    // test go on and look at the records.
    EXPECT_THROW(Fatal("Bad chunk %s at %d", "FORM", 12), Platform::HeadlessExit);

    // The prefix differs between the two text outputs, "FATAL: " and "FATAL : ". The message box
    // comes after both, so the text is already out while the box waits for the user.
    const std::vector<std::string> expected = {
        "stdout(FATAL: )",
        "stdout(Bad chunk FORM at 12)",
        "stdout(\n)",
        "OutputDebugStringA(FATAL : )",
        "OutputDebugStringA(Bad chunk FORM at 12)",
        "OutputDebugStringA(\n)",
        "MessageBoxA(FATAL, Bad chunk FORM at 12)",
        "exit(-666)",
    };
    EXPECT_EQ(backend.Calls(), expected);
    EXPECT_EQ(backend.Stdout(), "FATAL: Bad chunk FORM at 12\n");
    ASSERT_EQ(backend.MessageBoxes().size(), 1u);
    const Platform::MessageBoxRecord& box = backend.MessageBoxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, "FATAL");
    EXPECT_EQ(box.type, UINT(MB_ICONERROR));
    EXPECT_EQ(backend.Exits(), std::vector<int>{-666});
}

TEST_F(Diagnostics, FatalTruncatesItsMessageAt4095Characters)
{
    std::string longText(6000, 'c');
    EXPECT_THROW(Fatal("%s", longText.c_str()), Platform::HeadlessExit);
    ASSERT_EQ(headless->MessageBoxes().size(), 1u);
    EXPECT_EQ(headless->MessageBoxes()[0].text, std::string(4095, 'c'));
    // The limit applies to the message alone; prefix and end of line are written separately and
    // stay whole.
    EXPECT_EQ(headless->Stdout(), "FATAL: " + std::string(4095, 'c') + "\n");
}

} // namespace
