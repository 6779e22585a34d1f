/*
 * Drives the Win32-style window, message, accelerator, cursor and registry calls on the headless
 * backend and checks what programs would see. The fixture opens one window whose procedure logs
 * each message in g_seen before handling it. Native events go in through the window system, either
 * directly or as scripted steps that run while the queue is read, and come out as queued messages.
 * Pump lists what was queued, while g_seen also shows messages sent straight to the procedure. The
 * registry test works without the fixture and selects the backend itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/Resources.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/WindowSystem.h"

namespace {

// Global because the window procedure is a plain function with no way to reach the fixture. SetUp
// empties it before creating the window, so the creation messages sit at index 0 and 1.
std::vector<MSG> g_seen;

LRESULT CALLBACK_Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back(MSG{window, message, wParam, lParam, 0, {}});
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{100, 100};
        return 0;
    }
    // The tests lean on the default handling: it validates the window on WM_PAINT and destroys it
    // on WM_CLOSE.
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &Platform::UseHeadless();
        g_seen.clear();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = CALLBACK_Record;
        wc.lpszClassName = "TestClass";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // Each test registers the same class again, and a second registration of a name returns 0,
        // so a class left over from an earlier test would fail here.
        ASSERT_NE(RegisterClassExA(&wc), 0);
        window = CreateWindowExA(0, "TestClass", "Title", WS_OVERLAPPEDWINDOW, 10, 20, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }

    std::vector<UINT> Pump()
    {
        std::vector<UINT> got;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            got.push_back(msg.message);
            DispatchMessageA(&msg);
            // A window that is never validated would keep yielding WM_PAINT, so the loop gives up
            // at 51 messages instead of hanging.
            if (got.size() > 50)
                break;
        }
        return got;
    }

    Platform::HeadlessBackend* h = nullptr;
    HWND window = nullptr;
};

TEST_F(WindowSystemTest, ClassesWindowsAndRectangles)
{
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = CALLBACK_Record;
    wc.lpszClassName = "testclass";
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "a class name is registered once, whatever its case";
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].message, UINT(WM_GETMINMAXINFO));
    EXPECT_EQ(g_seen[1].message, UINT(WM_CREATE));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(window, &r));
    EXPECT_EQ(r.left, 10);
    // The bottom edge is the top plus the height, 20 + 480. The client area below has the full 640
    // x 480 as well, because no frame is taken out of it.
    EXPECT_EQ(r.bottom, 500);
    ASSERT_TRUE(GetClientRect(window, &r));
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    RECT adjusted{0, 0, 640, 480};
    EXPECT_TRUE(AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE));
    EXPECT_EQ(adjusted.right, 640) << "frames are outside the client area";
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r.right, 1024);

    // The value needs more than 32 bits, so storage in a 32-bit LONG would lose its top digits.
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(0x123456789A));
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), LONG_PTR(0x123456789A)) << "a pointer fits the user data";
    SetWindowLongA(window, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
    EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_STYLE)), WS_POPUP | WS_VISIBLE | WS_SYSMENU);

    char title[4];
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 3);
    EXPECT_STREQ(title, "Tit") << "the title is cut to the buffer and terminated";

    // The client area starts at the window's corner (10, 20), so 15 - 10 and 25 - 20 both give 5.
    POINT p{15, 25};
    ScreenToClient(window, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
}

TEST_F(WindowSystemTest, ShowActivatesAndPaintsUntilValidated)
{
    g_seen.clear();
    ShowWindow(window, SW_SHOWNORMAL);
    // Nothing has been pumped yet, so the message can only have been sent directly to the
    // procedure.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, UINT(WM_ACTIVATE)) << "showing activates at once";
    EXPECT_EQ(LOWORD(g_seen[0].wParam), WA_ACTIVE);
    UpdateWindow(window);
    EXPECT_EQ(g_seen.back().message, UINT(WM_PAINT));
    // DefWindowProcA validated it: no further WM_PAINT.
    EXPECT_TRUE(Pump().empty());
    h->Windows().OnExpose(window);
    EXPECT_EQ(Pump(), std::vector<UINT>{WM_PAINT});
}

TEST_F(WindowSystemTest, QueueOrderQuitAndClose)
{
    // Clears anything left from creation, so that the first peek below finds the first posted
    // message.
    Pump();
    PostMessageA(window, WM_USER + 1, 7, 8);
    PostMessageA(window, WM_USER + 3, 0, 0);
    PostQuitMessage(5);
    MSG msg{};
    // PM_NOREMOVE leaves the message in place, and the GetMessageA after it fetches the same one,
    // with its wParam of 7.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, 7u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, UINT(WM_USER + 3));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0) << "WM_QUIT comes after the posted messages";
    EXPECT_EQ(msg.wParam, 5u);
    // With the queue empty and no event scripted, a blocking read could never return; the headless
    // backend throws instead.
    EXPECT_THROW(GetMessageA(&msg, nullptr, 0, 0), Platform::HeadlessStall);

    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window)) << "the default close destroys the window";
    EXPECT_EQ(g_seen.back().message, UINT(WM_DESTROY));
}

TEST_F(WindowSystemTest, NativeEventsBecomeMessages)
{
    ShowWindow(window, SW_SHOWNORMAL);
    Pump();
    Platform::WindowSystem& ws = h->Windows();
    // The steps run later, inside Pump. In order they yield three messages for the resize, one for
    // the two deactivations, two WM_SIZE for minimising and restoring, two for the mouse move and
    // one for the close: nine in all.
    h->ScriptEvent([&] { ws.OnUserResize(window, 800, 600); });
    h->ScriptEvent([&] { ws.OnActivate(window, false); ws.OnActivate(window, false); });
    h->ScriptEvent([&] { ws.OnMinimised(window); ws.OnRestored(window, 800, 600); });
    h->ScriptEvent([&] { ws.OnMouseMove(window, 3, 4); ws.OnCloseRequest(window); });
    std::vector<UINT> got = Pump();
    // One scripted event is delivered per look at the queue.
    std::vector<UINT> expected = {WM_ENTERSIZEMOVE, WM_SIZE,      WM_EXITSIZEMOVE, WM_ACTIVATE, WM_SIZE,
                                  WM_SIZE,          WM_SETCURSOR, WM_MOUSEMOVE,    WM_CLOSE};
    EXPECT_EQ(got, expected) << "one deactivation for two lost focus events";
    EXPECT_FALSE(IsWindow(window)) << "the close reached the default procedure";
    POINT p{};
    GetCursorPos(&p);
    // The cursor position is in screen coordinates: the window's corner (10, 20) plus the client
    // point (3, 4).
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 24);
}

TEST_F(WindowSystemTest, AcceleratorsTurnKeyDownsIntoCommands)
{
    Platform::RegisterAcceleratorResource(
        900, {{FVIRTKEY, VK_F2, 40002}, {FVIRTKEY | FALT, 'X', 40006}, {FVIRTKEY, VK_RETURN, 40004}});
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(900));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(901)), nullptr);
    Pump();
    Platform::WindowSystem& ws = h->Windows();
    // F2 down becomes command 40002 and its release passes through. X alone passes as WM_KEYDOWN,
    // Alt itself as WM_SYSKEYDOWN, and X with Alt held becomes 40006.
    ws.OnKey(window, VK_F2, true);
    ws.OnKey(window, VK_F2, false);
    ws.OnKey(window, 'X', true); // no Alt: not the accelerator
    ws.OnKey(window, VK_MENU, true);
    ws.OnKey(window, 'X', true);
    std::vector<WPARAM> commands;
    std::vector<UINT> passed;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Emptied for each message, so the single entry expected after a translation is the
        // WM_COMMAND it sent. Messages that are not translated are not dispatched either, only
        // noted in passed.
        g_seen.clear();
        if (TranslateAcceleratorA(window, table, &msg)) {
            ASSERT_EQ(g_seen.size(), 1u);
            EXPECT_EQ(g_seen[0].message, UINT(WM_COMMAND));
            commands.push_back(LOWORD(g_seen[0].wParam));
            continue;
        }
        passed.push_back(msg.message);
    }
    EXPECT_EQ(commands, (std::vector<WPARAM>{40002, 40006}));
    EXPECT_EQ(passed, (std::vector<UINT>{WM_KEYUP, WM_KEYDOWN, WM_SYSKEYDOWN}));
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST_F(WindowSystemTest, CursorBitmapsReadBackAsDibs)
{
    ICONINFO info{};
    // GetIconInfo hands over two bitmaps that the caller must delete; the live count of 0 at the
    // end proves that both were released.
    ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info));
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(info.hbmColor, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 32);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 32;
    // A negative height puts the top row first, so index 31 is the top right corner and 2 * 32 + 1
    // is the second pixel of the third row.
    bi.bmiHeader.biHeight = -32; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> mask(32 * 32), colour(32 * 32);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(dc, info.hbmMask, 0, 32, mask.data(), &bi, DIB_RGB_COLORS), 32);
    EXPECT_EQ(GetDIBits(dc, info.hbmColor, 0, 32, colour.data(), &bi, DIB_RGB_COLORS), 32);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(mask[0], 0u) << "the tip of the arrow is opaque";
    EXPECT_NE(mask[31], 0u) << "the top right corner is transparent";
    EXPECT_EQ(colour[2 * 32 + 1], 0xFFFFFFu) << "white inside the black outline";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(h->Windows().LiveBitmaps(), 0u);
}

TEST(Registry, QueriesAreBoundedAndCaseInsensitive)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.Registry().SetValue(HKEY_CURRENT_USER, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Resolution", "800 x 600");
    HKEY key = nullptr;
    // The same path under another root key must not be found.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", 0, KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\orvanne\\kavan4\\1.0", 0, KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    char buffer[16];
    // Size goes in as the buffer's capacity and comes back as the bytes of the value: nine
    // characters and the terminator make 10.
    DWORD size = sizeof buffer, type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "resolution", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(buffer, "800 x 600");
    EXPECT_EQ(size, 10u) << "the size counts the terminator";
    // Four bytes cannot hold the ten needed, so the call must report that instead of writing past
    // the given size.
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Resolution", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(RegQueryValueExA(key, "Gamma", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

} // namespace
