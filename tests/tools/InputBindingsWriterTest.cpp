/*
 * Writes bindings as text, checks that text exactly, then parses it back to show that writer and
 * reader agree.
 */
#include <gtest/gtest.h>

#include "Platform/Input/InputBindings.h"
#include "tools/InputBindingsWriter.h"

TEST(InputBindingsWriter, WritesWhatTheReaderReads)
{
    Tools::InputBindingsWriter w;
    w.Note("mine").Section("Kavan").Bind("Keyboard", "Numpad 8", 11).Unbind("Mouse", "Button 0");
    EXPECT_EQ(w.Str(), "; mine\n[Kavan]\nKeyboard Numpad 8 = 11\nMouse Button 0 = none\n");
    Platform::InputBindings b;
    b.Parse(w.Str());
    auto lines = b.ForMap("Kavan");
    ASSERT_EQ(lines.size(), 2u);
    // The key's written name must come back as its DirectInput code.
    EXPECT_EQ(lines[0].control, Platform::KeyControl(DIK_NUMPAD8));
    EXPECT_EQ(lines[0].action, 11u);
    EXPECT_TRUE(lines[1].unbind);
    EXPECT_TRUE(b.Problems().empty());
}
