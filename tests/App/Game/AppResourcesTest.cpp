/*
 * Drives a window application on the headless platform through its message loop and through dialog
 * creation. One test scripts key events and a closing message, runs the loop to its end and then
 * compares two logs: commands for the key presses the accelerator table translated, key entries
 * for what still reached the key handler. The other creates a window from a registered dialog
 * resource, then starts a fresh run and checks how an unregistered resource fails.
 */
#include <gtest/gtest.h>

#include "App/Game/AppResources.h"
#include "Platform/Win32/Resources.h"
#include "../TestApplication.h"

namespace {

// An application that loads the game's accelerators and logs keys and commands.
class KeyApplication : public TestApplication {
public:
    // The base class loads first, so the game's table is what m_accelerators holds afterwards.
    bool LoadResources() override
    {
        bool ok = AppFramework_DX9::LoadResources();
        m_accelerators = LoadAcceleratorsA(m_instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
        return ok;
    }
    LRESULT OnKey(HWND, UINT message, WPARAM key, LPARAM) override
    {
        keys.push_back((message == WM_KEYDOWN ? "down " : "up ") + std::to_string(key));
        return E_FAIL;
    }
    // An accelerator's WM_COMMAND carries 1 in the high word of wParam, so the command id has to
    // be taken from the low word alone.
    LRESULT OnCommand(HWND, UINT, WPARAM wParam, LPARAM) override
    {
        commands.push_back(int(LOWORD(wParam)));
        return 0;
    }
    std::vector<std::string> keys;
    std::vector<int> commands;
};

TEST(AppResources, AcceleratorKeyDownsBecomeCommandsAndNeverReachTheKeyHandler)
{
    Platform::HeadlessBackend& h = FreshRun();
    RegisterAppResources();
    KeyApplication app;
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    HWND w = app.Window();
    Platform::WindowSystem& ws = h.Windows();
    h.ScriptEvent([&] { ws.OnKey(w, VK_SPACE, true); ws.OnKey(w, VK_SPACE, false); });
    h.ScriptEvent([&] { ws.OnKey(w, VK_RETURN, true); ws.OnKey(w, VK_RETURN, false); });
    h.ScriptEvent([&] { ws.OnKey(w, VK_ESCAPE, true); ws.OnKey(w, VK_F2, true); });
    h.ScriptEvent([&] {
        ws.OnKey(w, VK_MENU, true);
        ws.OnKey(w, VK_RETURN, true);
        ws.OnKey(w, 'X', true);
        ws.OnKey(w, VK_MENU, false);
    });
    h.ScriptEvent([w] { PostMessageA(w, WM_CLOSE, 0, 0); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.commands, (std::vector<int>{ID_COMMAND_SPACE, ID_COMMAND_ENTER, ID_COMMAND_F2,
                                              ID_COMMAND_ALT_ENTER, ID_COMMAND_ALT_X}));
    // Space (32) and Enter (13) lose only their key-down to the table, so their releases are still
    // logged. Escape (27) has no command here, so its key-down comes through, while F2's is
    // consumed.
    EXPECT_EQ(app.keys, (std::vector<std::string>{"up 32", "up 13", "down 27"}));
}

TEST(AppResources, DialogWindowsComeFromTheirResource)
{
    Platform::HeadlessBackend& h = FreshRun();
    Platform::RegisterDialogResource(129, {"Kavan4_Config_Class", "Kavan Configuration", 400, 300});
    struct DialogApplication : TestApplication {
        LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The test reads the flag before it pumps messages, so WM_INITDIALOG has to arrive
            // while CreateDialog is still running.
            if (message == WM_INITDIALOG)
                initialised = true;
            return TestApplication::HandleMessage(window, message, wParam, lParam);
        }
        bool initialised = false;
    } app;
    ASSERT_TRUE(app.CreateDialog(129, "Kavan4_Config_Class"));
    EXPECT_TRUE(app.initialised);
    EXPECT_STREQ(app.Title(), "Kavan Configuration");
    WNDCLASSEXA wc{};
    ASSERT_TRUE(GetClassInfoExA(nullptr, "Kavan4_Config_Class", &wc));
    EXPECT_EQ(wc.cbWndExtra, 30);
    PumpMessages();
    EXPECT_NE(app.Device(), nullptr) << "the start-up message was posted";

    Platform::HeadlessBackend& fresh = FreshRun();
    TestApplication missing;
    // This test registers a resource for 129 only, so 130 has nothing to build a window from.
    EXPECT_FALSE(missing.CreateDialog(130, "Other_Class"));
    ASSERT_EQ(fresh.MessageBoxes().size(), 1u) << "a dialog that cannot be made is fatal";
    EXPECT_EQ(fresh.MessageBoxes()[0].text, "Generic application error. Enable\ndebug output for detailed "
                                            "information.\n\nThis application will now exit.");
    (void)h;
}

} // namespace
