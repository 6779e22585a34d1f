// The player's bindings file and the controls' names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Input/InputBindings.h"
#include "Support/TempDir.h"
#include "tools/InputBindingsWriter.h"

namespace {

using Platform::InputBindings;
using Platform::InputDeviceKind;

// The text mixes line ends, spacing and letter case among the good lines, then has one kind of
// mistake per line. A bad line is reported and skipped, and reading goes on after it.
TEST(InputBindings, LinesOfASectionInOrderAndEveryUnreadableLineReported)
{
    InputBindings b;
    b.Parse("Keyboard W = 5\r\n"
            "# a comment\r\n"
            "  [ Kavan ]  \r\n"
            "Keyboard  left   ctrl = 14\r\n"
            "Mouse Button 4 = NONE\r\n"
            "Joystick Axis 7 = 30\r\n"
            "Keyboard = 5\n"
            "Trackball Button 0 = 2\n"
            "Keyboard Nokey = 2\n"
            "Keyboard W = -1\n"
            "Keyboard W = 5 = 6\n"
            "Keyboard W\n"
            "[\n"
            "Mouse Wheel = 12345\n");
    // The section was written "[ Kavan ]", so its name is trimmed and matched in any case.
    auto lines = b.ForMap("KAVAN");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind, InputDeviceKind::Keyboard);
    EXPECT_EQ(lines[0].control, Platform::KeyControl(DIK_LCONTROL));
    EXPECT_EQ(lines[0].action, 14u);
    // Lines count from 1 and include comments and section headings, so that a player finds the
    // number in an editor.
    EXPECT_EQ(lines[0].line, 4);
    // "NONE" in any case takes a binding away instead of setting an action.
    EXPECT_TRUE(lines[1].unbind);
    EXPECT_EQ(lines[1].control, Platform::ButtonControl(4));
    EXPECT_EQ(lines[2].control, Platform::AbsoluteAxisControl(7));
    EXPECT_TRUE(b.ForMap("Other").empty());
    // A null name is answered like an unknown section, with no lines.
    EXPECT_TRUE(b.ForMap(nullptr).empty());
    // Problems are kept in file order. "Keyboard = 5" has no control to split off and is reported
    // as an unknown device. A negative number and 12345 get the same message, so there is an upper
    // limit to action numbers as well.
    EXPECT_EQ(b.Problems(), (std::vector<std::string>{
                                "line 1: binding outside a [section]",
                                "line 7: unknown device (Keyboard, Mouse or Joystick)",
                                "line 8: unknown device (Keyboard, Mouse or Joystick)",
                                "line 9: unknown control 'Nokey'",
                                "line 10: expected an action number or none after '='",
                                "line 11: expected <device> <control> = <action number or none>",
                                "line 12: expected <device> <control> = <action number or none>",
                                "line 13: a section name is written [name]",
                                "line 14: expected an action number or none after '='",
                            }));
}

TEST(InputBindings, EveryControlNameReadsBack)
{
    // Tries every byte as a key code and skips those without a name; each name that is written
    // must read back as the same code.
    for (int code = 0; code < 256; ++code) {
        if (!Platform::KeyName(BYTE(code)))
            continue;
        DWORD control = 0;
        std::string name = Platform::ControlName(InputDeviceKind::Keyboard, Platform::KeyControl(BYTE(code)));
        ASSERT_TRUE(Platform::ParseControl(InputDeviceKind::Keyboard, name, &control)) << name;
        EXPECT_EQ(control, Platform::KeyControl(BYTE(code))) << name;
    }
    // The same axis number has a name that depends on the device: 2 is the wheel on a mouse but "S
    // Axis" on a joystick.
    struct {
        InputDeviceKind kind;
        DWORD control;
        const char* name;
    } const cases[] = {
        {InputDeviceKind::Mouse, Platform::RelativeAxisControl(0), "X Axis"},
        {InputDeviceKind::Mouse, Platform::RelativeAxisControl(2), "Wheel"},
        {InputDeviceKind::Mouse, Platform::ButtonControl(7), "Button 7"},
        {InputDeviceKind::Joystick, Platform::AbsoluteAxisControl(2), "S Axis"},
        {InputDeviceKind::Joystick, Platform::AbsoluteAxisControl(3), "T Axis"},
        {InputDeviceKind::Joystick, Platform::AbsoluteAxisControl(5), "Axis 5"},
        {InputDeviceKind::Joystick, Platform::ButtonControl(31), "Button 31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::ControlName(c.kind, c.control), c.name);
        DWORD control = 0;
        EXPECT_TRUE(Platform::ParseControl(c.kind, c.name, &control));
        EXPECT_EQ(control, c.control) << c.name;
    }
    DWORD control = 0;
    // Button 7 was accepted for a mouse above, so 8 is the first one too many. The others lack a
    // number, have something else in its place, or name an axis a mouse does not have.
    for (const char* bad : {"Button 8", "Button", "Button x", "Axis 1"})
        EXPECT_FALSE(Platform::ParseControl(InputDeviceKind::Mouse, bad, &control)) << bad;
    // Button 31 is accepted above and 32 is not, with leading zeros either.
    EXPECT_FALSE(Platform::ParseControl(InputDeviceKind::Joystick, "Button 0032", &control));
}

TEST(InputBindings, TheFileLiesBesideTheRegistryFile)
{
    TestSupport::TempDir dir;
    const char* old = std::getenv("KAVAN4_REGISTRY");
    // Copied at once, since setenv may change or free the text getenv pointed to. After this,
    // `old` serves only to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("KAVAN4_REGISTRY", (dir / "registry.txt").c_str(), 1);
    EXPECT_EQ(Platform::InputBindingsFilePath(), dir / "input.txt");
    InputBindings b;
    // No file has been written yet, and a missing one makes LoadFile return false.
    EXPECT_FALSE(b.LoadFile(Platform::InputBindingsFilePath()));
    Tools::InputBindingsWriter file;
    ASSERT_TRUE(file.Section("Kavan").Bind("Keyboard", "F", 15).WriteFile(dir / "input.txt"));
    EXPECT_TRUE(b.LoadFile(Platform::InputBindingsFilePath()));
    EXPECT_EQ(b.ForMap("Kavan").size(), 1u);
    // 2 << 20 is 2097152 bytes. A file this large is refused, and the refusal itself is the single
    // problem reported.
    dir.Write("input.txt", std::string(size_t(2) << 20, ';'));
    EXPECT_FALSE(b.LoadFile(Platform::InputBindingsFilePath()));
    EXPECT_EQ(b.Problems().size(), 1u);
    // An unset variable is not the same as an empty one, so the old state is put back in two ways.
    if (old)
        setenv("KAVAN4_REGISTRY", saved.c_str(), 1);
    else
        unsetenv("KAVAN4_REGISTRY");
}

} // namespace
